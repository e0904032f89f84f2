#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building, testing and running Quillo need: all of them by default,
# --build only what make run and make deb need, --fuzz all and what make fuzz needs.
# Idempotent and non-interactive; works as root or through sudo.
set -euo pipefail

# What building needs: make run and make deb.
build_packages=(
    cmake ninja-build ccache g++ pkg-config make git python3
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-svg-dev
    # Wayland: the compositor's answer on Qt's own connection (Qt's platform interface)
    qt6-base-private-dev
    libgl-dev libegl-dev libvulkan-dev libxkbcommon-dev
    libheif-dev libheif1 libdeflate-dev libpng-dev zlib1g-dev libtiff-dev libjpeg62-turbo-dev
    # batch export writes WebP through libwebp directly
    libwebp-dev
    libxcb1-dev libxcb-shm0-dev libxcb-composite0-dev libxcb-xfixes0-dev libxcb-render0-dev libxcb-randr0-dev
    libxcb-image0-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xtest0-dev libxcb-keysyms1-dev libxcb-xinput-dev libxcb-shape0-dev
    libcanberra-dev sound-theme-freedesktop
    # recording: damage on the root window; system audio and the microphone through PulseAudio (or PipeWire's
    # server for it)
    libxcb-damage0-dev libpulse-dev
    # recording overlays: the characters of keys seen through XInput 2
    libxkbcommon-x11-dev
    # recording overlays: password fields and the text caret through AT-SPI
    libatspi2.0-dev
    # secrets in the desktop keyring
    qtkeychain-qt6-dev
    # uploads: SHA-256 through libcrypto
    libssl-dev
    libcld2-dev
    # text recognition, codes and faces (OpenCV: only the modules we link)
    libtesseract-dev libicu-dev libzxing-dev
    # movies and GIFs: FFmpeg with x264/x265, libyuv, giflib, libimagequant
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libx264-dev libx265-dev
    libyuv-dev libgif-dev libimagequant-dev
    libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev
    # Wayland: Qt's platform plugin
    qt6-wayland
    # recording in Wayland sessions: the ScreenCast portal's frames through PipeWire
    libpipewire-0.3-dev
    # the package and the desktop's metadata (make deb): icons drawn from the SVG, the hardening flags, the
    # package's dependencies read from the binaries
    librsvg2-bin dpkg-dev file
)
# What make test (and make bench) needs beside: servers, sessions, data and checkers that the tests run.
test_packages=(
    clang-format
    # the tests run a private pulseaudio with a null sink
    pulseaudio pulseaudio-utils
    # the tests run the AT-SPI bus launcher
    at-spi2-core
    # the tests run gnome-keyring and look items up with secret-tool
    gnome-keyring libsecret-tools
    # the tests cross-check upload signatures with botocore (Debian's python3) and run an S3-compatible server
    # from npm on node
    python3-botocore nodejs
    apertium apertium-eng-spa
    # recognition data (Spanish too: Translate Text reads text in a language other than the desktop's) and the
    # face cascades
    tesseract-ocr-eng tesseract-ocr-spa opencv-data
    # ffmpeg/ffprobe read movies and GIFs back in the tests
    ffmpeg
    # the checks make test runs on the package and the desktop's metadata
    lintian appstream desktop-file-utils
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils
    xdotool xclip trayer xcompmgr fonts-dejavu-core fonts-noto-color-emoji dbus-daemon
    # the fonts a desktop usually has (X's bitmap fonts, common monospace and sans families), which other
    # programs' windows are drawn in and the history's text indexing must read; our own windows keep to the
    # tests' font set (tests/support/test-fonts.conf) whatever is installed
    xfonts-base fonts-noto-mono fonts-liberation fonts-hack fonts-inconsolata
    # a real terminal whose text automatic redaction must hide
    xterm
    # Wayland tests: a headless sway with Xwayland, PipeWire and the desktop portals (the GTK one supplies the
    # Access dialog that the Screenshot portal needs beside the wlr one, which runs grim for each still)
    sway xwayland pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim
    # the tests' virtual pointer (a Wayland client) and virtual keyboard; the recording test changes sway's background (swaybg) while it records
    libwayland-dev wtype swaybg
    # the fuzz targets' replays in make test: libFuzzer's FuzzedDataProvider.h
    libclang-rt-14-dev
)
packages=("${build_packages[@]}")
case "${1:-}" in
    --build) ;;
    # Only for make fuzz: clang with libFuzzer and the sanitizer runtimes, the symbolizer for their reports,
    # and lld to link the instrumented programs.
    --fuzz) packages+=("${test_packages[@]}" clang llvm lld) ;;
    "") packages+=("${test_packages[@]}") ;;
    *) echo "usage: $0 [--build|--fuzz]" >&2; exit 2 ;;
esac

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
