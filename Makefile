# The two set-up commands of the README.
JOBS ?= $(shell nproc)

.PHONY: play test lint setup build-release build-asan fuzz build-fuzz soak clean web web-build web-test web-budgets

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

# Builds the sanitizer preset and runs every test, then the browser build's tests in chromium.
test: build-asan web-build
	ctest --preset asan -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The browser build (WebAssembly + WebGL 2) into build/web: the wasm libraries come from the cache
# outside the clone (scripts/build-wasm-deps builds them once), then only the game compiles.
web-build: setup
	JOBS=$(JOBS) bash scripts/build-wasm-deps
	NODE_PATH=/usr/share/nodejs cmake --preset web
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS) --target topbins

# Builds the page and serves build/web on 127.0.0.1 (WEB_PORT, 8080 unless given).
WEB_PORT ?= 8080
web: web-build
	node web/serve.mjs $(WEB_PORT)

# The browser tests (web/test), against Debian's headless chromium.
web-test:
	cd web && npm test

# The page's budgets (transfer size, first frame, free-kick frame rate) on two cores.
web-budgets: web-build
	cd web && taskset -c 0,1 node budgets.mjs

# clang-tidy's bug-prone and performance checks over the sources (.clang-tidy).
lint: setup
	JOBS=$(JOBS) bash scripts/lint

# libFuzzer targets (clang, ASan, UBSan), each run for FUZZ_SECONDS on its seed corpus in
# fuzz/corpus/NAME; what a run finds is kept in build/fuzz/corpus/NAME, a crash in build/fuzz/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := $(patsubst fuzz/fuzz_%.cpp,%,$(wildcard fuzz/fuzz_*.cpp))

build-fuzz: setup
	cmake --preset fuzz --compile-no-warning-as-error
	cmake --build --preset fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: build-fuzz
	@set -e; for t in $(FUZZ_TARGETS); do \
	    mkdir -p build/fuzz/corpus/$$t; \
	    echo "fuzz_$$t: $(FUZZ_SECONDS) s"; \
	    build/fuzz/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	        -max_len=65536 -print_final_stats=0 -artifact_prefix=build/fuzz/fuzz_$$t- \
	        build/fuzz/corpus/$$t fuzz/corpus/$$t 2>build/fuzz/fuzz_$$t.log \
	        || { tail -40 build/fuzz/fuzz_$$t.log; exit 1; }; \
	    tail -1 build/fuzz/fuzz_$$t.log; \
	done

# Long soak runs on the release build: SOAK_SHOTS seeded free kicks, SOAK_MATCHES seeded full
# matches and SOAK_AD_ROUNDS rounds of every scene against a faulty ad SDK (each checks its own
# invariants and exits non-zero on the first fault).
SOAK_SHOTS ?= 20000
SOAK_MATCHES ?= 200
SOAK_AD_ROUNDS ?= 500
SOAK_SEED ?= 1

soak: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target soak_freekick soak_match soak_ads
	build/release/tools/soak_freekick --shots $(SOAK_SHOTS) --seed $(SOAK_SEED)
	build/release/tools/soak_match --matches $(SOAK_MATCHES) --seed $(SOAK_SEED)
	build/release/tools/soak_ads --rounds $(SOAK_AD_ROUNDS) --seed $(SOAK_SEED)

clean:
	rm -rf build
