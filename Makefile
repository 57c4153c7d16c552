# Two commands for a newcomer: `make run` and `make test`. Both install the
# build dependencies from Debian's packages when they are missing.
PRESET ?= release
BUILD := build/$(PRESET)
BIN := $(BUILD)/bin
SAMPLE := $(BIN)/sample/Sample_AR.bin
FUZZ_SECONDS ?= 30

DEB_PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	libcli11-dev qt6-base-dev clang-14 libclang-rt-14-dev python3 python3-pyftpdlib \
	xvfb xauth curl

# The Windows build: cross compiler and the sources of GoogleTest; its check
# runs under Wine and compares with the Linux build.
WINDOWS_DEB_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix libgtest-dev libcli11-dev
WINE_DEB_PACKAGES := wine64 python3 python3-pyftpdlib

.PHONY: all deps configure build run test bench asan-test fuzz format clean windows windows-deps \
	windows-test

all: build

# $(call install-missing,PACKAGES): installs those that are not installed yet.
define install-missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing build dependencies:" $$missing; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install-missing,$(DEB_PACKAGES))

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

# The desktop program on the sample; without a display the CLI shows it.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -x $(BIN)/quellon ]; then \
	  $(BIN)/quellon $(SAMPLE); \
	else \
	  echo "No display (or no desktop program built): showing the sample with quellon-cli instead."; \
	  $(BIN)/quellon-cli show $(SAMPLE); \
	fi

test: build
	ctest --preset $(PRESET)

bench: build
	$(BIN)/quellon-bench --benchmark_counters_tabular=true
	QT_QPA_PLATFORM=offscreen $(BIN)/quellon-bench-gui --benchmark_counters_tabular=true
	bench/measure_cli.sh $(BIN)

asan-test:
	$(MAKE) test PRESET=asan

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run_all.sh build/fuzz/bin $(FUZZ_SECONDS)

windows-deps:
	$(call install-missing,$(WINDOWS_DEB_PACKAGES))

# build/windows/bin: quellon-cli.exe beside the catalogue and the sample, and
# the core's test programs; statically linked, nothing else to install.
windows: windows-deps
	cmake --preset windows
	cmake --build --preset windows

# The Windows build under Wine: its tests, its exports against this build's.
windows-test: windows build
	$(call install-missing,$(WINE_DEB_PACKAGES))
	tools/windows/check_under_wine.sh build/windows $(BUILD)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
