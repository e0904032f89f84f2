#!/usr/bin/env bash
# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Where the idle agent's resident memory lies, by mapping. Run it inside the tests' X session:
#   scripts/x-session.sh xvfb bench/resident-libraries.sh build/bin/quillo [OTHER_BINARY...]
# Each binary starts in a private home with fresh settings (onboarding done) and is read WAIT_SECONDS (10)
# later: the resident size of every mapped file summed by path (the TOP largest listed), the dependency
# groups those libraries belong to, and the anonymous, heap and shared parts.
set -euo pipefail
wait_seconds=${WAIT_SECONDS:-10}
top=${TOP:-25}

# The Rss of every mapping summed by what it maps, in kB: a file's path, [heap], [stack], anonymous, ...
by_mapping() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anonymous]" }
        /^Rss:/ { rss[name] += $2 }
        END { for (n in rss) if (rss[n] > 0) printf "%d %s\n", rss[n], n }' "/proc/$1/smaps" | sort -rn
}

# The dependency group of each mapping, by its file name; the rest by kind ([heap], [anonymous], ...).
group() {
    awk '
        function group(path,   file) {
            if (path !~ /^\//) return path
            file = path; sub(/.*\//, "", file)
            if (file ~ /^(libtesseract|liblept|libarchive|libopenjp2|libjbig|libgomp)/) return "ocr"
            if (file ~ /^(libopencv|libtbb|libgdal|libhdf5|libvtk|libIlm|libOpenEXR|libopenblas|libblas|liblapack|libgfortran|libquadmath|libprotobuf|libdc1394|libgphoto|libraw1394|libavahi)/) return "opencv"
            if (file ~ /^libZXing/) return "zxing"
            if (file ~ /^(libav|libsw|libpostproc|libx264|libx265|libdav1d|librav1e|libaom|libvpx|libSvtAv1|libvpl|libmfx|libva|libvdpau|libcodec2|libgsm|libmp3lame|libopus|libspeex|libtheora|libvorbis|libogg|libtwolame|libshine|libsnappy|libzvbi|libxvidcore|libsoxr|libbluray|libchromaprint|libgme|libopenmpt|librabbitmq|libsrt|libssh-|libzmq|libudfread|libnorm|libpgm|libdrm|libOpenCL|libmysofa|libplacebo|libvidstab|libzimg|libcrystalhd|libjxl|libhwy|librsvg|libcairo|libpango|libgdk_pixbuf|libharfbuzz-gobject|liblilv|libflite|libsamplerate|libimagequant|libyuv|libgif|libsndfile|libFLAC|libmpg123|libvorbisenc|libilbc|libkvazaar|libaribb|libgsm)/) return "ffmpeg"
            if (file ~ /^(libheif|libde265)/) return "heif"
            if (file ~ /^libicu/) return "icu"
            if (file ~ /^libQt6/) return "qt"
            if (file ~ /^(libpipewire|libspa)/) return "pipewire"
            if (file ~ /^(libcurl|libnghttp|librtmp|libssh2|libpsl|libldap|liblber|libgssapi|libkrb5|libk5crypto|libsasl|libbrotli)/) return "network"
            if (file ~ /^quillo/) return "executable"
            if (file ~ /^libquillo_/) return "modules"
            if (file ~ /^(memfd:xorg|SYSV)/) return "shared"
            return "other"
        }
        { kb[group($2)] += $1; n[group($2)]++ }
        END { for (g in kb) printf "%8.1f %4d %s\n", kb[g] / 1024, n[g], g }' | sort -rn
}

measure() {
    local binary=$1 root pid
    root=$(mktemp -d)
    mkdir -p "$root"/{home,config/Quillo,data,cache,run}
    chmod 700 "$root/run"
    echo '{"onboardingDone": true, "login": false}' >"$root/config/Quillo/settings.json"
    (
        export HOME=$root/home XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data XDG_CACHE_HOME=$root/cache
        export XDG_RUNTIME_DIR=$root/run QT_QPA_PLATFORM=xcb
        "$binary" 2>"$root/agent.log" &
        pid=$!
        sleep "$wait_seconds"
        if ! kill -0 "$pid" 2>/dev/null; then cat "$root/agent.log" >&2; exit 1; fi
        by_mapping "$pid" >"$root/mappings"
        libraries=$(awk '$2 ~ /\.so/' "$root/mappings" | awk '{ print $2 }' | sort -u | wc -l)
        echo "== $binary, ${wait_seconds} s after start, $libraries libraries mapped"
        awk '/^VmRSS|^RssAnon|^RssFile|^RssShmem/ { printf "%s %.1f MB  ", $1, $2 / 1024 } END { print "" }' \
            "/proc/$pid/status"
        echo "-- by group (MB, libraries)"
        group <"$root/mappings"
        echo "-- top $top mappings (MB)"
        head -n "$top" "$root/mappings" | awk '{ printf "%8.1f %s\n", $1 / 1024, $2 }'
        kill "$pid" 2>/dev/null || true
        wait 2>/dev/null || true
    )
    rm -rf "$root"
}

for binary in "$@"; do
    measure "$binary"
done
