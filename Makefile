# Two commands: `make run` builds and starts Quarvel, `make test` builds and
# runs every test. Both first install what a fresh Debian machine lacks.
# `make check` is the developers' quick loop: the sanitized build's tests
# alone.

JOBS ?= $(shell nproc)
BUILD := build
TEST_BUILD := build/test
TSAN_BUILD := build/tsan
FUZZ_BUILD := build/fuzz
# The test programs that start threads: the heap's accounting from several
# threads at once, the search's, and the finder's, whose screen thread
# stops workers that are still running.
TSAN_SUITES := dos_tests;search_tests;finder_tests
# Seconds each fuzz target runs in `make test` (both at once).
FUZZ_SECONDS ?= 20

.PHONY: run test check build build-tests build-check deps test-deps bench clean format \
	format-check layer-check install tidy fuzz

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

# The sanitized build of every unit and screen test.
build-check: test-deps
	@cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DQUARVEL_SANITIZE=ON -DQUARVEL_TESTS=ON -DQUARVEL_WERROR=ON >/dev/null
	@cmake --build $(TEST_BUILD) -j $(JOBS)

build-tests: build build-check
	@cmake --build $(BUILD) -j $(JOBS)
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEL_TSAN=ON -DQUARVEL_TESTS=ON -DQUARVEL_WERROR=ON \
	  "-DQUARVEL_SUITES=$(TSAN_SUITES)" >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(subst ;, ,$(TSAN_SUITES))
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUARVEL_FUZZ=ON -DQUARVEL_TESTS=OFF \
	  -DQUARVEL_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target key_decoder_fuzz mask_fuzz

# Unit and view tests run sanitized, then again in the optimised build that
# users run (the optimiser changes what a fault looks like), together with
# the end-to-end tests that drive the program `make run` starts. clang-tidy
# runs beside them: the tests leave the processors idle while they wait (on
# tmux, on their threads), and it takes that time. Either failing fails this.
test: format-check layer-check build-tests
	@bash tools/run-clang-tidy.sh $(BUILD) $(JOBS) & tidy=$$!; \
	  status=0; \
	  (cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)) && \
	  (cd $(BUILD) && ctest --output-on-failure -j $(JOBS)) || status=1; \
	  wait $$tidy || status=1; \
	  exit $$status
	@# The threads once more under ThreadSanitizer: the search's tests and
	@# the finder's.
	@cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

# The edit-and-test loop: the unit and screen tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and the layer check; `make test` remains
# the whole check.
check: layer-check build-check
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# clang-tidy over src/ with the checks of .clang-tidy, every finding fatal,
# on the compile commands of the optimised build.
tidy: build test-deps
	@bash tools/run-clang-tidy.sh $(BUILD) $(JOBS)

# The fuzz targets, each for FUZZ_SECONDS and both at once, from the corpus
# that earlier runs kept; a finding stops `make test` with the input that
# caused it, kept under $(FUZZ_BUILD)/findings.
fuzz:
	@bash tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) key_decoder mask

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
