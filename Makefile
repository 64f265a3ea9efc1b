# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test. Both install the missing Debian packages first: `make run` those that building and
# running need, `make test` the test tools too.

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
TSAN_DIR := build-tsan
JOBS := $(shell nproc)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORTVIS_WERROR=ON

# A first configure without the test tools builds no tests; once `make test` has configured
# them, they stay.
RUN_FLAGS := $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

.PHONY: all deps test-deps configure configure-test build build-program build-sanitize \
	build-tsan run test format package bench soak clean

all: build

deps:
	@./tools/install-deps.sh

test-deps:
	@./tools/install-deps.sh --test

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) $(RUN_FLAGS)

configure-test: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DBUILD_TESTING=ON

# Everything, the tests and benchmarks too.
build: configure-test
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: the tests and benchmarks are built by `make test` and `make bench`.
build-program: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sortvis

build-sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DSORTVIS_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# ThreadSanitizer, for the tests of the rooms that run threads of their own (labelled
# `threads`): only what those tests need is built.
build-tsan: test-deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DSORTVIS_TSAN=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target threads_tests

run: build-program
	./$(BUILD_DIR)/sortvis

# The format check runs in the first build's tests only: it reads the sources, not a build.
test: build build-sanitize build-tsan
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) -LE format
	ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -L threads

# Lays out every C++ file of the tree as .clang-format says.
format:
	./tools/format.sh

# The Debian package, build/sortvis_<version>_<arch>.deb, built from what it holds alone: the
# program with its modules, and its compressed documents.
package: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sortvis
	cmake --build $(BUILD_DIR) --target package

# Figures, not pass/fail: see docs/performance.md.
# BEFORE="[LABEL=]PROGRAM ...": programs to compare with, run by run.
bench: build
	./bench/run.sh $(BUILD_DIR) $(BEFORE)

# Ten minutes of random input against the real program in Xvfb.
soak: build
	./tests/e2e/soak.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR)
