# The two entry points: `make run` starts the program, `make test` runs every test.
# Both install what is missing first, then configure and build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test deps build bench screenshot asan clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/app/listbox-items

test: build
	bash tools/check-windows-resources.sh
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Redraws docs/screenshot.png from the program's own rendering (offscreen).
screenshot: build
	./$(BUILD_DIR)/tools/screenshot/listbox-items-screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR)
