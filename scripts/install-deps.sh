#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package that building, testing and running Quillo needs.
# Idempotent and non-interactive; works as root or through sudo. --fuzz adds what make fuzz needs.
set -euo pipefail

packages=(
    # build
    cmake ninja-build ccache g++ pkg-config make git python3 clang-format
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-svg-dev
    libgl-dev libegl-dev libvulkan-dev libxkbcommon-dev
    libheif-dev libheif1 libdeflate-dev libpng-dev zlib1g-dev libtiff-dev libjpeg62-turbo-dev
    # batch export writes WebP through libwebp directly
    libwebp-dev
    libxcb1-dev libxcb-shm0-dev libxcb-composite0-dev libxcb-xfixes0-dev libxcb-render0-dev libxcb-randr0-dev
    libxcb-image0-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xtest0-dev libxcb-keysyms1-dev libxcb-xinput-dev libxcb-shape0-dev
    libcanberra-dev sound-theme-freedesktop
    # recording: damage on the root window; system audio and the microphone through PulseAudio (or PipeWire's
    # server for it); the tests run a private pulseaudio with a null sink
    libxcb-damage0-dev libpulse-dev pulseaudio pulseaudio-utils
    # recording overlays: the characters of keys seen through XInput 2
    libxkbcommon-x11-dev
    # recording overlays: password fields and the text caret through AT-SPI; the tests run its bus launcher
    libatspi2.0-dev at-spi2-core
    # secrets in the desktop keyring; the tests run gnome-keyring and look items up with secret-tool
    qtkeychain-qt6-dev gnome-keyring libsecret-tools
    # uploads: SHA-256 through libcrypto; the tests cross-check signatures with botocore (Debian's python3)
    # and run an S3-compatible server from npm on node
    libssl-dev python3-botocore nodejs
    libcld2-dev apertium apertium-eng-spa
    # text recognition, codes and faces (OpenCV: only the modules we link, and its face cascades)
    # (Spanish too: Translate Text reads text in a language other than the desktop's)
    libtesseract-dev tesseract-ocr-eng tesseract-ocr-spa libicu-dev libzxing-dev
    # movies and GIFs: FFmpeg with x264/x265, libyuv, giflib, libimagequant; ffmpeg/ffprobe read them back in the tests
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libx264-dev libx265-dev
    libyuv-dev libgif-dev libimagequant-dev ffmpeg
    libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev opencv-data
    # the package and the desktop's metadata (make deb): icons drawn from the SVG, the package's dependencies
    # read from the binaries, and the checks make test runs on them
    librsvg2-bin dpkg-dev lintian appstream desktop-file-utils
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils
    xdotool xclip trayer xcompmgr fonts-dejavu-core fonts-noto-color-emoji dbus-daemon
    # a real terminal whose text automatic redaction must hide
    xterm
    # tests: the fonts a desktop usually has (X's bitmap fonts, common monospace and sans families), which
    # other programs' windows are drawn in and the history's text indexing must read; our own windows keep to
    # the tests' font set (tests/support/test-fonts.conf) whatever is installed
    xfonts-base fonts-noto-mono fonts-liberation fonts-hack fonts-inconsolata
    # Wayland: Qt's platform plugin, and for the tests a headless sway with Xwayland, PipeWire and the desktop
    # portals (the GTK one supplies the Access dialog that the Screenshot portal needs beside the wlr one,
    # which runs grim for each still)
    qt6-wayland sway xwayland pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-wlr
    xdg-desktop-portal-gtk grim
    # the tests' virtual pointer (a Wayland client) and virtual keyboard
    libwayland-dev wtype
    # recording in Wayland sessions: the ScreenCast portal's frames through PipeWire; the recording test
    # changes sway's background (swaybg) while it records
    libpipewire-0.3-dev swaybg
    # the fuzz targets' replays in make test: libFuzzer's FuzzedDataProvider.h
    libclang-rt-14-dev
)
# Only for make fuzz: clang with libFuzzer and the sanitizer runtimes, the symbolizer for their reports, and
# lld to link the instrumented programs.
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang llvm lld)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
