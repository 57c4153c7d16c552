# Two commands for a newcomer: `make run` and `make test`. Each installs from
# Debian's packages what it needs and is missing, and no more.
PRESET ?= release
BUILD := build/$(PRESET)
BIN := $(BUILD)/bin
SAMPLE := $(BIN)/sample/Sample_AR.bin
FUZZ_SECONDS ?= 30

# What each target needs. libxkbcommon-dev is what Qt's CMake package looks for
# beside qt6-base-dev; libre2-dev gives the text search its regular expressions.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libcli11-dev libre2-dev qt6-base-dev libxkbcommon-dev
# The tests: GoogleTest, and the FTP server they start on 127.0.0.1.
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev python3 python3-pyftpdlib
# The benchmarks: Google Benchmark, curl to compare a download with, and
# time and bc for measure_cli.sh.
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev curl time bc
# The fuzz targets: clang and its fuzzer runtime; no desktop program.
FUZZ_PACKAGES := cmake ninja-build g++ pkg-config libcli11-dev libre2-dev clang-14 libclang-rt-14-dev
CHECK_PACKAGES := clang-format git

# The two programs and their data, without tests and benchmarks.
PROGRAM_TARGETS := quellon quellon-cli quellon_data

.PHONY: all configure build run test bench asan-test fuzz check check-format check-layers \
	format clean deps-build deps-test deps-bench deps-fuzz deps-check

all: build

# $(call install-missing,PACKAGES): installs those of the packages that are missing.
define install-missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps-build:
	$(call install-missing,$(BUILD_PACKAGES))
deps-test:
	$(call install-missing,$(TEST_PACKAGES))
deps-bench:
	$(call install-missing,$(BENCH_PACKAGES))
deps-fuzz:
	$(call install-missing,$(FUZZ_PACKAGES))
deps-check:
	$(call install-missing,$(CHECK_PACKAGES))

configure: deps-build
	cmake --preset $(PRESET)

# Everything the packages installed allow: the programs, and the tests and
# benchmarks when GoogleTest and Google Benchmark are there.
build: configure
	cmake --build --preset $(PRESET)

# The desktop program on the sample; without a display the CLI shows it.
run: configure
	cmake --build --preset $(PRESET) --target $(PROGRAM_TARGETS)
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ -x $(BIN)/quellon ]; then \
	  $(BIN)/quellon $(SAMPLE); \
	else \
	  echo "No display (or no desktop program built): showing the sample with quellon-cli instead."; \
	  $(BIN)/quellon-cli show $(SAMPLE); \
	fi

test: deps-test
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET)
	ctest --preset $(PRESET)

bench: deps-bench
	cmake --preset release
	cmake --build --preset release
	build/release/bench/bin/quellon-bench --benchmark_counters_tabular=true
	QT_QPA_PLATFORM=offscreen build/release/bench/bin/quellon-bench-gui --benchmark_counters_tabular=true
	bench/measure_cli.sh build/release/bin build/release/tools/bin

asan-test:
	$(MAKE) test PRESET=asan

fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run_all.sh build/fuzz/tests/bin $(FUZZ_SECONDS)

# What CI checks before the long build: every tracked source formatted, every
# include within its layers.
check: check-format check-layers

check-format: deps-check
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

check-layers:
	bash tools/check_layers.sh

format: deps-check
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
