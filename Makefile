# The two set-up commands of the README.
JOBS ?= $(shell nproc)

.PHONY: play test setup build-release build-asan clean

setup:
	bash scripts/setup

build-release: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target topbins

build-asan: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# Builds and starts the game: a window when a display exists, otherwise the headless demo.
play: build-release
	bash scripts/play

# Builds the sanitizer preset and runs every test.
test: build-asan
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build
