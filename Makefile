# Developer entry points. `make test` is all a fresh Debian machine needs.
PRESET ?= default
JOBS ?= $(shell nproc)
# Paths relative to the checkout, so every clone (and CI) shares one compiler cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

# WERROR=ON turns every compiler warning into an error (CI builds so).
WERROR ?= OFF

# SANITIZE=ON: the same targets on the sanitizer build (the asan preset, build-asan): the whole suite,
# desktop tier and end-to-end run included, under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, failing on any report.
SANITIZE ?= OFF
ifeq ($(SANITIZE),ON)
override PRESET := asan
endif
SANITIZER_REPORTS := build-asan/sanitizer-reports

PREFIX ?= /usr/local
DESTDIR ?=
# Where Chromium and Firefox look for the extension's native-messaging host manifest.
CHROMIUM_HOSTS ?= /etc/chromium/native-messaging-hosts
FIREFOX_HOSTS ?= /usr/lib/mozilla/native-messaging-hosts

.PHONY: all deps configure build run install test test-asan bench fuzz fuzz-run fuzz-smoke format format-check clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset $(PRESET) -DKESTROVA_WERROR=$(WERROR)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# Builds and starts the program.
run: build
	./build/src/kestrova

# The program, its desktop entry and its icon under PREFIX, and the browser extension's host with its
# manifests for Chromium and Firefox (kstool is never installed).
install: build
	install -Dm755 build/src/kestrova $(DESTDIR)$(PREFIX)/bin/kestrova
	install -Dm644 resources/desktop/kestrova.desktop $(DESTDIR)$(PREFIX)/share/applications/kestrova.desktop
	install -Dm644 resources/icons/kestrova.svg $(DESTDIR)$(PREFIX)/share/icons/hicolor/scalable/apps/kestrova.svg
	install -Dm755 build/src/kestrova-extension $(DESTDIR)$(PREFIX)/bin/kestrova-extension
	for f in manifest.json service_worker.js content_script.js; do \
		install -Dm644 src/extension/relay/$$f $(DESTDIR)$(PREFIX)/share/kestrova/browser-extension/$$f; done
	install -d $(DESTDIR)$(CHROMIUM_HOSTS) $(DESTDIR)$(FIREFOX_HOSTS)
	sed 's|@KESTROVA_EXTENSION_PATH@|$(PREFIX)/bin/kestrova-extension|' src/extension/relay/app.kestrova.extension.chromium.json.in \
		> $(DESTDIR)$(CHROMIUM_HOSTS)/app.kestrova.extension.json
	sed 's|@KESTROVA_EXTENSION_PATH@|$(PREFIX)/bin/kestrova-extension|' src/extension/relay/app.kestrova.extension.firefox.json.in \
		> $(DESTDIR)$(FIREFOX_HOSTS)/app.kestrova.extension.json
	chmod 644 $(DESTDIR)$(CHROMIUM_HOSTS)/app.kestrova.extension.json $(DESTDIR)$(FIREFOX_HOSTS)/app.kestrova.extension.json

# Under the sanitizers a report fails the run even when the process that wrote it was one a test
# started and did not check (scripts/check-sanitizer-reports prints them).
test: build
ifeq ($(PRESET),asan)
	rm -rf $(SANITIZER_REPORTS) && mkdir -p $(SANITIZER_REPORTS)
	status=0; ctest --preset $(PRESET) -j $(JOBS) || status=$$?; \
		bash scripts/check-sanitizer-reports $(SANITIZER_REPORTS) || status=1; exit $$status
else
	ctest --preset $(PRESET) -j $(JOBS)
endif

bench: build
	bash scripts/run-benchmarks

# The libFuzzer targets, with clang in a build folder of their own (the suite's build stays GCC).
# Only the libraries the targets link are built. Clang spends most of each compile reading the Qt
# headers, so they are precompiled per library (about 40% less CPU); line tables are all that
# symbolised stack traces need, and keep the folder small.
FUZZ_FLAGS ?= -O2 -gline-tables-only
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_FLAGS_RELWITHDEBINFO="$(FUZZ_FLAGS) -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(FUZZ_FLAGS) -DNDEBUG" \
		-DKESTROVA_PCH=ON -DKESTROVA_BUILD_FUZZERS=ON -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCHMARKS=OFF
	cmake --build build-fuzz --target fuzzers -j $(JOBS)

# Runs every target for FUZZ_SECONDS (default 15) on its seed corpus, FUZZ_JOBS at a time (default all).
fuzz-run: fuzz
	bash scripts/run-fuzzers

# The check for CI: build the targets, then run each for 10 seconds.
FUZZ_SMOKE_SECONDS ?= 10
fuzz-smoke: fuzz
	FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) bash scripts/run-fuzzers

format:
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

# Fails on the first file whose formatting differs from .clang-format.
format-check: deps
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the preset
# builds no benchmarks, as they are not run here).
test-asan:
	$(MAKE) test SANITIZE=ON

clean:
	rm -rf build build-debug build-asan build-fuzz
