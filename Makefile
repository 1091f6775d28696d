# Two commands: `make run` builds and starts Quarvel, `make test` builds and
# runs every test. Both first install what a fresh Debian machine lacks.

JOBS ?= $(shell nproc)
BUILD := build
TEST_BUILD := build/test
TSAN_BUILD := build/tsan

.PHONY: run test build build-tests deps test-deps bench clean format format-check layer-check install

# What the program's build needs; the tests, the format check and the
# benchmarks need more (test-deps).
deps:
	@bash tools/install-deps.sh
test-deps:
	@bash tools/install-deps.sh --tests

# Warnings are fatal in the builds that `make test` makes, the optimised one
# included (some warnings come only with the optimiser); `make run` only
# shows them.
WERROR ?= OFF
test: WERROR = ON

# The unit tests are registered here too but built only by `make test`.
build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_UNIT=ON -DQUARVEL_E2E=ON -DQUARVEL_WERROR=$(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quarvel -- --quiet

run: build
	@./$(BUILD)/bin/quarvel

build-tests: build test-deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DQUARVEL_SANITIZE=ON -DQUARVEL_TESTS=ON -DQUARVEL_WERROR=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_TSAN=ON -DQUARVEL_TESTS=ON -DQUARVEL_WERROR=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target search_tests

# Unit and view tests run sanitized, then again in the optimised build that
# users run (the optimiser changes what a fault looks like), together with
# the end-to-end tests that drive the program `make run` starts.
test: format-check layer-check build-tests
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@# The search's threads once more under ThreadSanitizer; only its tests.
	@cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	  -R '^(ParallelWalk|TFileSearch|OneSort|Search|WalkTest|WalkBudget|SmallHeap|PseudoMounts|TFileCollection|FinderModel|LiveModel|TLiveList|ListWriter)'

bench: test-deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@bash bench/run.sh build/bench

# Installs the program, its man page and its licence under PREFIX, inside
# DESTDIR when one is given (as packages are built).
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)

# Every C++ source is kept in the style of .clang-format.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
format: test-deps
	@clang-format -i $(SOURCES)
format-check: test-deps
	@clang-format --dry-run --Werror $(SOURCES)

# Each folder of src/ includes only the layers below it.
layer-check:
	@bash tools/check-layers.sh
