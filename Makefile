# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test. Both install the missing Debian packages first.

BUILD_DIR := build
SANITIZE_DIR := build-sanitize
JOBS := $(shell nproc)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORTVIS_WERROR=ON

.PHONY: all deps configure build build-program build-sanitize run test package bench soak clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: the tests and benchmarks are built by `make test` and `make bench`.
build-program: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sortvis

build-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DSORTVIS_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

run: build-program
	./$(BUILD_DIR)/sortvis

test: build build-sanitize
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

# The Debian package, build/sortvis_<version>_<arch>.deb, built from what it holds alone: the
# program with its modules, and its compressed documents.
package: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target sortvis sortvis_package_docs
	cmake --build $(BUILD_DIR) --target package

# Figures, not pass/fail: see docs/performance.md.
# BEFORE="[LABEL=]PROGRAM ...": programs to compare with, run by run.
bench: build
	./bench/run.sh $(BUILD_DIR) $(BEFORE)

# Ten minutes of random input against the real program in Xvfb.
soak: build
	./tests/e2e/soak.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
