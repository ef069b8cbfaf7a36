# Developer entry points. `make test` is all a fresh Debian machine needs.
PRESET ?= default
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run install test bench format clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Builds and starts the program.
run: build
	./build/src/kestrova

# The program, its desktop entry and its icon under PREFIX (kstool is never installed).
install: build
	install -Dm755 build/src/kestrova $(DESTDIR)$(PREFIX)/bin/kestrova
	install -Dm644 resources/desktop/kestrova.desktop $(DESTDIR)$(PREFIX)/share/applications/kestrova.desktop
	install -Dm644 resources/icons/kestrova.svg $(DESTDIR)$(PREFIX)/share/icons/hicolor/scalable/apps/kestrova.svg

test: build
	ctest --preset $(PRESET) -j $(JOBS)

bench: build
	bash scripts/run-benchmarks

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-debug build-asan
