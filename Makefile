# The two entry points: `make run` starts the program, `make test` runs every test.
# Both install what is missing first, then configure and build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build bench screenshot asan fuzz model-long clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/listbox-items

# Every test: the suite, the same suite under AddressSanitizer/UBSan/LeakSanitizer, a minute of
# fuzzing the template reader, and the Windows resource script compiled by windres.
test: build
	bash tools/check-windows-resources.sh
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) bash tools/ci-asan.sh
	JOBS=$(JOBS) bash tools/ci-fuzz.sh

asan: deps
	JOBS=$(JOBS) bash tools/ci-asan.sh

fuzz: deps
	JOBS=$(JOBS) bash tools/ci-fuzz.sh

# The model-based test over 100 000 commands.
model-long: deps
	JOBS=$(JOBS) bash tools/model-long.sh

# The benchmark (Release build, offscreen): a readable table, then one summary line.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLISTBOX_ITEMS_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target listbox-items-bench
	QT_QPA_PLATFORM=offscreen build-bench/bench/listbox-items-bench --runs 5

# Redraws docs/screenshot.png from the program's own rendering (offscreen).
screenshot: build
	./$(BUILD_DIR)/tools/screenshot/listbox-items-screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR)
