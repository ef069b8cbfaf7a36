# Developer entry points. `make test` is all a fresh Debian machine needs.
PRESET ?= default
JOBS ?= $(shell nproc)
# Paths relative to the checkout, so every clone (and CI) shares one compiler cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build test test-asan bench format format-check clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bench: build
	bash scripts/run-benchmarks

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Fails on the first file whose formatting differs from .clang-format.
format-check: deps
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

clean:
	rm -rf build build-debug build-asan
