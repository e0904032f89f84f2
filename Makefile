# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run install deb test test-offscreen test-secrets test-x11 test-wayland bench fuzz gallery clean

all: build

# Only what building needs (make run, make deb); make test, bench and gallery install what their runs need
# too, and switch the test suites and benchmarks on (a build without their libraries skips both).
DEPS_FLAGS ?= --build
CONFIGURE_FLAGS ?=
test bench gallery: DEPS_FLAGS =
test bench gallery: CONFIGURE_FLAGS += -DQUILLO_BUILD_TESTS=ON -DQUILLO_BUILD_BENCH=ON
deps:
	bash scripts/install-deps.sh $(DEPS_FLAGS)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUILLO_TEST_ENDPOINTS=ON $(CONFIGURE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts Quillo in the tray (set up, built and run from the build folder).
run: build
	$(BUILD_DIR)/bin/quillo

# Installs the program, its desktop file, icon and sounds (PREFIX defaults to /usr/local).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# Core and widget tests run on Qt's offscreen platform; tests labelled secrets against gnome-keyring in a
# private D-Bus session (each starts its own); tests labelled x11 run under Xvfb with openbox, and those
# labelled x11-dual under Xorg's dummy driver split into two monitors; tests labelled wayland each in a
# headless sway session of their own. The build lets QUILLO_API_BASE point
# the API client at a loopback server (the tests' stand-in for the maker's server).
# The Debian package $(DEB_BUILD_DIR)/quillo_<version>_amd64.deb (CPack; its dependencies read from the
# binaries), built in a folder of its own with Debian's hardening flags: the package never carries the tests'
# address switch, and two builds of one commit give the same bytes.
DEB_BUILD_DIR ?= build-deb
deb: deps
	scripts/build-deb.sh $(DEB_BUILD_DIR) $(BUILD_TYPE) $(JOBS)

# Every suite runs whatever the ones before it gave; then every failed test of every suite is listed and
# make test fails (scripts/test-suites.sh).
SUITES = BUILD_DIR=$(BUILD_DIR) JOBS=$(JOBS) scripts/test-suites.sh
test: build
	$(SUITES) offscreen secrets x11 x11-dual wayland

test-offscreen:
	$(SUITES) offscreen

test-secrets:
	$(SUITES) secrets

test-x11:
	$(SUITES) x11 x11-dual

# Tests labelled wayland start their own headless sway session (scripts/wl-session.sh), one at a time.
test-wayland:
	$(SUITES) wayland

# Under Xvfb so that the screen-grab and capture-request cases have a display; those two again at 4K.
bench: build
	scripts/x-session.sh xvfb $(BUILD_DIR)/bench/quillo_bench
	XVFB_SIZE=3840x2160 scripts/x-session.sh xvfb $(BUILD_DIR)/bench/quillo_bench --benchmark_filter='capture/request|grab'
	$(BUILD_DIR)/bench/quillo_media_bench
	taskset -c 0 $(BUILD_DIR)/bench/quillo_compositor_bench
	OMP_THREAD_LIMIT=1 $(BUILD_DIR)/bench/quillo_video_bench
	$(BUILD_DIR)/bench/quillo_player_bench
	$(BUILD_DIR)/bench/quillo_video_stage_bench
	$(BUILD_DIR)/bench/quillo_s3_bench
	OMP_THREAD_LIMIT=1 $(BUILD_DIR)/bench/quillo_history_search_bench
	OMP_THREAD_LIMIT=1 scripts/x-session.sh xvfb $(BUILD_DIR)/bench/quillo_history_fonts_bench
	QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 $(BUILD_DIR)/bench/quillo_redaction_bench
	QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 taskset -c 0,1 $(BUILD_DIR)/bench/quillo_redaction_bench
	QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1 $(BUILD_DIR)/bench/quillo_text_first_use_bench
	taskset -c 0,1 $(BUILD_DIR)/bench/quillo_history_export_bench
	scripts/x-session.sh xvfb $(BUILD_DIR)/bench/quillo_ask_claude_bench
	scripts/x-session.sh xvfb $(BUILD_DIR)/bench/quillo_capture_delivery_bench
	scripts/wl-session.sh $(BUILD_DIR)/bench/quillo_wayland_bench
	scripts/wl-session.sh --xdpw-preload $(BUILD_DIR)/bin/quillo-xdpw-memory-formats.so $(BUILD_DIR)/bench/quillo_screencast_bench
	QT_QPA_PLATFORM=offscreen dbus-run-session --config-file=tests/support/bus-without-services.conf -- $(BUILD_DIR)/bench/quillo_shortcuts_bench

# Not part of make test: builds every fuzz target with clang, libFuzzer, ASan and UBSan in its own folder
# (installing clang when missing) and runs each for FUZZ_SECONDS (or FUZZ_RUNS inputs, if fewer), FUZZ_JOBS
# at a time (the build too), seeded from the tests' fixtures. Ends with a table of each target's runs,
# coverage and findings; findings land in $(FUZZ_BUILD_DIR)/findings/<target>/.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 120
FUZZ_RUNS ?= -1
FUZZ_JOBS ?= 3
fuzz:
	scripts/run-fuzz.sh --build-dir $(FUZZ_BUILD_DIR) --seconds $(FUZZ_SECONDS) --runs $(FUZZ_RUNS) --jobs $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD_DIR)

# Renders every control of the interface kit in light and dark to PNG files in $(BUILD_DIR)/gallery.
gallery: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/ui/quillo_gallery $(BUILD_DIR)/gallery
