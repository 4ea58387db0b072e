# Set-up, build and test in one step each; see README.md and docs/.
#   make run    install what is missing, build, open the window on the simulated reader
#   make test   install what is missing, build, run every test
#   make deps   install only the missing Debian packages make run and make test need
#   make test-asan  build and run every test under AddressSanitizer and UBSan
#   make test-qt5   build and run every test with Qt 5.15 instead of Qt 6
#   make fuzz-check replay the fuzz corpus, then fuzz for a minute
#   make fuzz       fuzz until stopped (or for FUZZ_SECONDS), keeping findings
#   make windows-check    cross-build the Windows program for 32 and 64 bits, run its tests under Wine
#   make windows-check32  the tests of the 32-bit build, and the installed 32-bit program, under 32-bit Wine (slow)
#   make windows-release  the 32-bit build's zip, MSI and SHA256SUMS in build/windows-i686/ (or RELEASE_DIR)
#                         (signed with SIGNING_CERTIFICATE=file.p12 SIGNING_PASSWORD_FILE=file [TIMESTAMP_URL=url])
#   make windows-release-check  the release, its zip unpacked, its MSI installed and removed under Wine, signing
#   make release-reproducibility-check  the releases built in two fresh clones, compared byte for byte
#   make bench      start-up against the same controls made by the toolkit alone, command cost, a run of 10,000 writes,
#                   the shared register's cost per card
#   make install    install into PREFIX (default /usr/local)
#   make package    build the Debian package and its SHA256SUMS into build/<preset>/package/
#   make package-check  build the package, check it with lintian, unpack it and start it
#
# Each entry point installs the Debian packages it needs, and only those.

# CI sets CI=true and gets warnings treated as errors.
PRESET ?= $(if $(CI),ci,dev)
BUILD_DIR := build/$(PRESET)
JOBS := $(shell nproc)

# Building and testing the Linux program: the compiler and CMake,
# GoogleTest, Qt 6 with its platform plugins, the face the window falls back
# to, and an X server for the tests that need a real screen (at 144 DPI,
# set through xrdb; a key held down with xdotool, repeated at a rate set with
# xset). The screen reader's view: the accessibility bus in a D-Bus session
# of the test's own, the AT-SPI client library for Debian's Python, and
# xdotool to hand the window the keyboard focus. The shared register:
# unixODBC's headers to build it, and PostgreSQL 15 and MariaDB 10.11 with
# their ODBC drivers for the tests to run servers of their own.
PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev \
            qt6-base-dev qt6-qpa-plugins libgl-dev fonts-liberation2 \
            xvfb xauth x11-xserver-utils xdotool \
            at-spi2-core dbus-daemon gir1.2-atspi-2.0 python3-gi \
            unixodbc-dev postgresql-15 odbc-postgresql mariadb-server odbc-mariadb
# Qt 5.15; its libqt5gui5 brings the offscreen platform plugin.
QT5_PACKAGES := qtbase5-dev
# libFuzzer comes with clang.
FUZZ_PACKAGES := cmake make clang libclang-rt-14-dev
# Google Benchmark, the start-up probe's X library, Python for the table.
BENCH_PACKAGES := libbenchmark-dev libxcb1-dev python3
# dpkg-shlibdeps for the package's dependencies, lintian, the desktop file
# checks, and xdotool to press Read.
PACKAGE_PACKAGES := dpkg-dev file lintian desktop-file-utils appstream xdotool
# The MinGW cross compilers, GoogleTest's sources to build with them, Wine
# to run the tests with its own fonts (the window's designed face among
# them, as on Windows; tests/wine/prefix.sh), an X server for the Windows
# window's, and the locales' sources to run Wine in German. The register's
# tests under wine64 reach a PostgreSQL 15 server of their own through
# Wine's odbc32, which hands the calls to the host's unixODBC (libodbc2,
# only recommended by Wine) and its PostgreSQL driver.
WINDOWS_PACKAGES := cmake make googletest g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64 fonts-wine xvfb xauth \
                    locales libodbc2 postgresql-15 odbc-postgresql
# wixl builds the Windows installer and libmsi's Python bindings stamp its
# package code and dates; zip packs the zip; osslsigncode signs when a
# certificate is given. The check reads the installer back with msiinfo, and
# signs a release with a certificate openssl makes.
WINDOWS_RELEASE_PACKAGES := wixl python3-gi gir1.2-libmsi-1.0 zip
WINDOWS_RELEASE_CHECK_PACKAGES := msitools osslsigncode openssl

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

# Installs whichever of the packages $(1) are missing: one apt-get update,
# then one install of just those, waiting for another install to finish.
define install-missing
@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q '^install ok installed$$' \
	    || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get -o DPkg::Lock::Timeout=600 update && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $$missing; \
	fi
endef

# Configure, build and test one preset.
check-preset = cmake --preset $(1) && cmake --build --preset $(1) --parallel $(JOBS) && ctest --preset $(1)

.PHONY: all deps configure build test run clean

all: build

deps:
	$(call install-missing,$(PACKAGES))

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) --parallel $(JOBS)

test: build
	ctest --preset $(PRESET)

# The window needs a screen; say so plainly rather than let the toolkit fail.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); without one, use: xvfb-run make run"; \
	  exit 1; \
	fi
	$(BUILD_DIR)/bin/tarnix

clean:
	rm -rf build

.PHONY: test-qt5 test-asan
test-qt5:
	$(call install-missing,$(PACKAGES) $(QT5_PACKAGES))
	$(call check-preset,qt5)

test-asan: deps
	$(call check-preset,asan)

# The fuzzer feeds entry texts to the write-block encoding; see docs/checks.md.
.PHONY: fuzz-build fuzz-check fuzz
FUZZER := build/fuzz/bin/carddata_fuzzer
FUZZ_CORPUS := fuzz/corpus
FUZZ_FLAGS := -dict=fuzz/entry_texts.dict
# What CI's minute of fuzzing adds goes here, not into the committed corpus.
FUZZ_CHECK_DIR := build/fuzz/check
FUZZ_FINDINGS := fuzz/findings
FUZZ_SECONDS ?=

fuzz-build:
	$(call install-missing,$(FUZZ_PACKAGES))
	cmake --preset fuzz
	cmake --build --preset fuzz --parallel $(JOBS)

fuzz-check: fuzz-build
	$(FUZZER) $(FUZZ_CORPUS)/*
	rm -rf $(FUZZ_CHECK_DIR) && mkdir -p $(FUZZ_CHECK_DIR)/corpus
	$(FUZZER) $(FUZZ_FLAGS) -max_total_time=60 -artifact_prefix=$(FUZZ_CHECK_DIR)/ \
	  $(FUZZ_CHECK_DIR)/corpus $(FUZZ_CORPUS)

fuzz: fuzz-build
	mkdir -p $(FUZZ_FINDINGS)/corpus
	@echo "Failing inputs go to $(FUZZ_FINDINGS)/, new corpus entries to $(FUZZ_FINDINGS)/corpus/."
	$(FUZZER) $(FUZZ_FLAGS) $(if $(FUZZ_SECONDS),-max_total_time=$(FUZZ_SECONDS)) \
	  -artifact_prefix=$(FUZZ_FINDINGS)/ $(FUZZ_FINDINGS)/corpus $(FUZZ_CORPUS); \
	status=$$?; \
	echo "Failing inputs: $(FUZZ_FINDINGS)/  New corpus entries: $(FUZZ_FINDINGS)/corpus/"; \
	exit $$status

# The Windows program; see docs/windows.md. Both widths are built and their
# tests run under Wine: the 64-bit ones under wine64; the 32-bit build, the
# one that ships, is checked here for what can be checked without running
# it, and run by windows-check32 under the 32-bit Wine.
.PHONY: windows-deps windows-check windows-check32 windows-check32-deps

windows-deps:
	$(call install-missing,$(WINDOWS_PACKAGES))

# The 64-bit tests run twice: with Wine reporting Windows 10, then the oldest
# Windows the program runs on, Windows 7 (see tests/wine/prefix.sh).
windows-check: windows-deps
	$(call check-preset,windows-i686)
	$(call check-preset,windows-x86_64)
	TARNIX_WINDOWS_VERSION=win7 ctest --preset windows-x86_64

windows-check32: windows-check32-deps windows-release
	$(call check-preset,windows-i686-wine32)
	$(call install-missing,xdotool)
	tests/wine/installed_program_32.sh build/windows-i686-wine32 build/windows-i686

# Wine's 32-bit half needs the i386 architecture. A kernel that runs no
# 32-bit code gets qemu-i386 to run it (tests/wine/wine32.sh).
windows-check32-deps: windows-deps
	dpkg --print-foreign-architectures | grep -qx i386 || $(SUDO) dpkg --add-architecture i386
	$(call install-missing,wine32:i386)
	/usr/lib/wine/wine --version >/dev/null 2>&1 || $(MAKE) --no-print-directory install-packages LIST=qemu-user

# The zip and the MSI of the 32-bit build, and their check; see
# packaging/windows/ and docs/windows.md. Only what ships is built, packed
# into the build's folder or into RELEASE_DIR. The signing settings reach the
# packing as absolute paths, under names of its own: make passes its command
# line's variables on to the build's make, which would hand the packing them
# as given. The password stays in its file.
.PHONY: windows-release windows-release-check release-reproducibility-check
SIGNING_CERTIFICATE ?=
SIGNING_PASSWORD_FILE ?=
TIMESTAMP_URL ?=
RELEASE_DIR ?=

# A value for the shell, in single quotes whatever it holds.
shell-quote = '$(subst ','\'',$(1))'
# A path for the shell made absolute from here, blanks and quotes and all;
# nothing for none.
absolute-path = $(if $(1),"$$(realpath --canonicalize-missing --no-symlinks -- $(call shell-quote,$(1)))")

windows-release: windows-deps
	$(call install-missing,$(WINDOWS_RELEASE_PACKAGES) $(if $(SIGNING_CERTIFICATE),osslsigncode))
	cmake --preset windows-i686
	$(if $(RELEASE_DIR),release_dir=$(call absolute-path,$(RELEASE_DIR))) \
	TARNIX_SIGNING_CERTIFICATE=$(call absolute-path,$(SIGNING_CERTIFICATE)) \
	TARNIX_SIGNING_PASSWORD_FILE=$(call absolute-path,$(SIGNING_PASSWORD_FILE)) \
	TARNIX_TIMESTAMP_URL=$(call shell-quote,$(TIMESTAMP_URL)) \
	  cmake --build --preset windows-i686 --parallel $(JOBS) --target windows_release

windows-release-check: windows-release
	$(call install-missing,$(WINDOWS_RELEASE_CHECK_PACKAGES))
	packaging/windows/check-release.sh build/windows-i686

# The releases built in two fresh clones of the last commit and compared;
# diffoscope, installed when something differs, shows what. See
# docs/checks.md.
release-reproducibility-check:
	$(call install-missing,git)
	packaging/check-reproducibility.sh

# make install-packages LIST="a b": what the targets above call for a list
# decided while they run.
.PHONY: install-packages
install-packages:
	$(call install-missing,$(LIST))

# Timed, never asserted; see docs/performance.md.
.PHONY: bench
bench:
	$(call install-missing,$(PACKAGES) $(BENCH_PACKAGES) $(WINDOWS_PACKAGES))
	cmake --preset bench && cmake --build --preset bench --parallel $(JOBS)
	for preset in windows-i686 windows-x86_64; do \
	  cmake --preset $$preset && cmake --build --preset $$preset --parallel $(JOBS) || exit 1; \
	done
	python3 bench/run_bench.py build/bench/bin build/windows-i686/bin build/windows-x86_64/bin

# See docs/packaging.md.
PREFIX ?= /usr/local
PACKAGE_DIR := $(BUILD_DIR)/package
.PHONY: install package package-check

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The modes of the archive members cpack writes follow the umask.
package: build
	$(call install-missing,$(PACKAGE_PACKAGES))
	rm -f $(PACKAGE_DIR)/*.deb $(PACKAGE_DIR)/SHA256SUMS
	umask 022 && cpack --config $(BUILD_DIR)/CPackConfig.cmake
	cd $(PACKAGE_DIR) && sha256sum *.deb >SHA256SUMS

package-check: package
	packaging/check-package.sh $(PACKAGE_DIR)
