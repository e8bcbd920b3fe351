# The two entry points: `make run` starts the program, `make test` runs every test. Each
# installs what is missing first (tools/install-deps.sh), then configures and builds.
# `make` alone builds.
# The settings of each build are those of its preset in CMakePresets.json; the folder may be
# given here instead of the preset's.
BUILD_DIR ?= build
PKG_DIR ?= build-pkg
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Debian's compiler and linker flags for the package (hardening included).
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

# Every folder a target below makes (build-asan comes from CMakePresets.json).
BUILD_DIRS = $(BUILD_DIR) $(PKG_DIR) build-asan build-fuzz build-bench build-model build-i386 build-mutants

.DEFAULT_GOAL := build
# One step at a time: the package installs must not overlap; the builds are parallel inside.
.NOTPARALLEL:
.PHONY: build run test package test-i386 deps deps-package deps-test deps-bench bench screenshot asan fuzz model-long mutants clean

deps:
	@bash tools/install-deps.sh build

deps-package:
	@bash tools/install-deps.sh package

deps-test:
	@bash tools/install-deps.sh test

deps-bench:
	@bash tools/install-deps.sh bench

build: deps
	cmake --preset default -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/listbox-items

# Every test: the Windows resource script compiled by windres, the CTest suite, the Debian
# package checked and its program started, the suite again under AddressSanitizer/UBSan/
# LeakSanitizer, and a minute of fuzzing the template reader.
test: deps-test build package
	bash tools/check-windows-resources.sh $(BUILD_DIR)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	bash tools/check-package.sh $(PKG_DIR)
	JOBS=$(JOBS) bash tools/ci-asan.sh
	JOBS=$(JOBS) bash tools/ci-fuzz.sh

# The Debian package of the program alone (Release, Debian's build flags), in $(PKG_DIR).
package: deps-package
	cmake --preset release -B $(PKG_DIR) \
	    -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	cmake --build $(PKG_DIR) -j $(JOBS)
	rm -f $(PKG_DIR)/listbox-items_*.deb
	cd $(PKG_DIR) && cpack -G DEB

# The 32-bit x86 build and its CTest suite, run as 32-bit processes.
test-i386:
	@bash tools/install-deps.sh i386
	JOBS=$(JOBS) bash tools/test-i386.sh

# The 32-bit Windows program (PE32, i686-w64-mingw32) and the folder its downloads are made
# from, build-windows/dist/listbox-items. The first run on a machine builds Qt for Windows from
# Debian's source package into ~/.cache/listbox-items (tools/build-qt-windows.sh).
BUILD_DIRS += build-windows
.PHONY: windows windows-package test-windows
windows:
	@bash tools/install-deps.sh windows
	JOBS=$(JOBS) bash tools/build-windows.sh

# What a Windows user downloads, in build-windows/packages: the setup.exe (NSIS), the portable
# zip and the debug information (tools/windows/package.py). Signed when a code-signing
# certificate is given (osslsigncode; tools/windows/sign.py):
#   make windows-package WINDOWS_SIGN_PKCS12=<file.p12> [WINDOWS_SIGN_PASSWORD_FILE=<file>]
#                        [WINDOWS_SIGN_TIMESTAMP=<time-stamping address>]
WINDOWS_SIGN_PKCS12 ?=
WINDOWS_SIGN_PASSWORD_FILE ?=
WINDOWS_SIGN_TIMESTAMP ?=
windows-package: windows
	WINDOWS_SIGN_PKCS12="$(WINDOWS_SIGN_PKCS12)" WINDOWS_SIGN_PASSWORD_FILE="$(WINDOWS_SIGN_PASSWORD_FILE)" \
	    WINDOWS_SIGN_TIMESTAMP="$(WINDOWS_SIGN_TIMESTAMP)" /usr/bin/python3 tools/windows/package.py build-windows

# The Windows build's CTest suite under Wine: its test programs, the file and its resources,
# the installer and the zip, their signing, the user's flows at 96 and 144 DPI, and the same
# bytes from another checkout folder against a second Qt built in another cache folder
# (tests/windows/; the second Qt is built once per machine, as the first).
test-windows:
	@bash tools/install-deps.sh windows
	JOBS=$(JOBS) bash tools/build-windows.sh all
	WINDOWS_SIGN_PKCS12= /usr/bin/python3 tools/windows/package.py build-windows
	JOBS=$(JOBS) bash tools/windows/reproducible.sh --qt
	cd build-windows && JOBS=$(JOBS) ctest --output-on-failure --no-tests=error -j $(JOBS)

asan: deps-test
	JOBS=$(JOBS) bash tools/ci-asan.sh

fuzz: deps-test
	JOBS=$(JOBS) bash tools/ci-fuzz.sh

# The model-based test over 100 000 commands.
model-long: deps-test
	JOBS=$(JOBS) bash tools/model-long.sh

# The mutation check: each deliberate fault of tools/mutants.txt applied to a scratch copy of the
# tree (in build-mutants), built and tested; prints which tests caught each one, and fails when
# one survived or the list no longer matches the code. Not part of `make test`: it is slow.
MUTANT_WORKERS ?= 3
mutants: deps-test
	/usr/bin/python3 tools/mutants.py --workers $(MUTANT_WORKERS) --jobs 2

# The benchmark (Release build, offscreen): a readable table, then one summary line. Its
# children share a private runtime directory.
bench: deps-bench
	cmake --preset bench
	cmake --build build-bench -j $(JOBS) --target listbox-items-bench
	runtime=$$(mktemp -d) && trap 'rm -rf "$$runtime"' EXIT && \
	    XDG_RUNTIME_DIR=$$runtime QT_QPA_PLATFORM=offscreen build-bench/bench/listbox-items-bench --runs 5

# Redraws docs/screenshot.png from the program's own rendering (offscreen).
screenshot: build
	./$(BUILD_DIR)/tools/screenshot/listbox-items-screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIRS)
