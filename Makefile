# Two commands for a newcomer: `make run` and `make test`. Each installs from
# Debian's packages what it needs and is missing, and no more.
PRESET ?= release
BUILD := build/$(PRESET)
BIN := $(BUILD)/bin
SAMPLE := $(BIN)/sample/Sample_AR.bin
FUZZ_SECONDS ?= 30

# What each target needs. libxkbcommon-dev is what Qt's CMake package looks for
# beside qt6-base-dev; libre2-dev gives the text search its regular expressions;
# help2man makes the manual pages every build makes (an install lays them out);
# the date library with the system's tzdata turns a station's zone into UTC;
# libmosquitto-dev and libsystemd-dev are the MQTT client and the journal of
# watch --forward; qt6-svg-dev draws the service report's timeline in the desktop
# program's printout; the archive's engines are libsqlite3-dev and libpq-dev,
# and libxxhash-dev the digest that knows a file added again; the desktop
# program's translations are made by lupdate and lrelease (qt6-l10n-tools)
# through Qt's CMake functions (qt6-tools-dev), and qt6-translations-l10n
# holds Qt's own German for its dialogs and boxes.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libcli11-dev libre2-dev qt6-base-dev libxkbcommon-dev \
	help2man gzip libhowardhinnant-date-dev tzdata libmosquitto-dev libsystemd-dev qt6-svg-dev \
	libsqlite3-dev libpq-dev libxxhash-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
# The packaging checks among the tests: bash-completion for the completion,
# the desktop's validators and MIME database tools for its files, man for
# the manual pages. Defined before the lists that name it: a list made with
# := takes the value a name has at that line, and an undefined name is empty.
PACKAGING_TEST_PACKAGES := bash-completion desktop-file-utils appstream shared-mime-info \
	libglib2.0-bin libxml2-utils man-db
# The tests: GoogleTest, and the servers they start themselves: the FTP
# server, PostgreSQL (initdb and pg_ctl in a temporary folder), the mosquitto
# broker and rsyslog (the receivers of --forward);
# mosquitto-clients to look at a broker by hand; sqlite3, whose .import reads
# the TSV back; a real browser for the service report's page (chromium) and
# the PDF's pictures and page size (poppler-utils).
TEST_PACKAGES := $(BUILD_PACKAGES) libgtest-dev python3 python3-pyftpdlib sqlite3 $(PACKAGING_TEST_PACKAGES) \
	postgresql mosquitto mosquitto-clients rsyslog chromium poppler-utils
# The benchmarks: Google Benchmark, curl to compare a download with, time and
# bc for measure_cli.sh; measure_archive.sh compares with sqlite3's .import
# and PostgreSQL's COPY through psql (both among the tests' packages).
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev curl time bc
# The fuzz targets: clang and its fuzzer runtime; no desktop program.
FUZZ_PACKAGES := cmake ninja-build g++ pkg-config libcli11-dev libre2-dev clang-14 libclang-rt-14-dev \
	libhowardhinnant-date-dev tzdata libmosquitto-dev libsystemd-dev
# The checks: clang-format, and clang-tidy with the release build's compile
# commands (configured, not built: the build's packages as well).
CHECK_PACKAGES := clang-format clang-tidy-14 git
# clang-tidy processes at once: the machine's cores, at most six.
TIDY_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 6 ] && n=6; echo $$n)
# The Debian package: dpkg-shlibdeps (dpkg-dev) and file for its dependencies,
# and what check-package runs on it.
PACKAGE_PACKAGES := $(BUILD_PACKAGES) dpkg-dev file xz-utils lintian \
	desktop-file-utils appstream man-db

# The Windows build: the cross compiler and GoogleTest's sources (its test
# programs build GoogleTest themselves). Its check runs under Wine and
# compares with the Linux build, against the FTP test server.
WINDOWS_PACKAGES := cmake ninja-build g++-mingw-w64-x86-64-posix libgtest-dev libcli11-dev
WINE_PACKAGES := wine64 python3 python3-pyftpdlib

# The two programs and their data, without tests and benchmarks, and what an
# install lays out beside them: the manual pages and the changelog. make run
# builds these, so that cmake --install after it lays out what the package holds.
PROGRAM_TARGETS := quellon quellon-cli quellon_data quellon_man quellon_changelog
# What the Wine check compares with and generates its event files with.
WINDOWS_CHECK_TARGETS := quellon-cli quellon-gen quellon_data
VERSION := $(shell sed -n 's/^project.Orvanel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB = $(BUILD)/orvanel_$(VERSION)_$(shell dpkg --print-architecture).deb

.PHONY: all configure build run test bench asan-test golden fuzz check check-format check-layers tidy \
	format clean deps-build deps-test deps-bench deps-fuzz deps-check deps-windows deps-wine \
	windows windows-test package check-package deps-package translations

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
deps-windows:
	$(call install-missing,$(WINDOWS_PACKAGES))
deps-wine:
	$(call install-missing,$(WINE_PACKAGES))
deps-package:
	$(call install-missing,$(PACKAGE_PACKAGES))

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
	bench/measure_archive.sh build/release/bin build/release/tools/bin build/release/bench/bin
	bench/measure_browser.sh build/release/bin build/release/tools/bin build/release/bench/bin

# The Debian package of the two programs: build/<preset>/orvanel_<version>_<arch>.deb,
# to install with apt install ./build/release/orvanel_..._amd64.deb.
package: deps-package
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) --target $(PROGRAM_TARGETS)
	cd $(BUILD) && cpack
	@echo "Package: $(DEB)"

# The package unpacked into a temporary root and checked from there.
check-package: package
	packaging/tests/check_package.sh $(DEB) $(BIN)

asan-test:
	$(MAKE) test PRESET=asan

# The desktop program's .ts files (src/gui/translations) anew from the
# sources: new texts come in unfinished, texts no source holds any more go.
# Translate the unfinished ones (Qt Linguist, or the file itself) until
# lrelease's count, which this prints, says 0 unfinished; the test of the
# translations fails before.
translations: configure
	cmake --build --preset $(PRESET) --target quellon_lupdate

# The golden outputs (tests/golden/expected) written anew from this build's
# quellon-cli: after a change of an output, the diff of that folder is the
# change to review.
golden: configure
	cmake --build --preset $(PRESET) --target quellon-cli quellon-gen quellon-make-sample
	tests/golden/golden.sh update $(BIN)/quellon-cli $(BUILD)/tools/bin

fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	tests/fuzz/run_all.sh build/fuzz/tests/bin $(FUZZ_SECONDS)

# build/windows/bin: quellon-cli.exe beside the catalogue and the sample;
# build/windows/tests/bin: the core's test programs. Statically linked,
# nothing else to install.
windows: deps-windows
	cmake --preset windows
	cmake --build --preset windows

# The Windows build under Wine: its tests, its exports against this build's,
# a fetch from the test server.
windows-test: windows configure deps-wine
	cmake --build --preset $(PRESET) --target $(WINDOWS_CHECK_TARGETS)
	tools/windows/check_under_wine.sh build/windows $(BUILD)

# What CI checks before the long build: every tracked source formatted, every
# include within its layers, no finding of clang-tidy.
check: check-format check-layers tidy

check-format: deps-check
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

check-layers:
	bash tools/check_layers.sh

# clang-tidy with the checks of .clang-tidy on src/ and tools/; make tidy
# alone runs it again after a change.
tidy: deps-check deps-build
	cmake --preset release >/dev/null
	tools/run_clang_tidy.sh build/release $(TIDY_JOBS)

format: deps-check
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
