# Thin front over scripts, cmake and npm. `make run` and `make test` do all the set-up.
BUILD := build
JOBS ?= $(shell nproc)
# Every test file outside tests/e2e is a unit test, so a new folder of tests is never skipped.
UNIT_TESTS = $(shell find tests -path tests/e2e -prune -o -name '*.test.js' -print 2>/dev/null | sort)
E2E_TESTS = $(shell find tests/e2e -name '*.test.js' 2>/dev/null | sort)

.PHONY: deps configure build display run install test test-native test-unit test-e2e soak bench clean
# The suites need the finished build and share the machine: one step after another, also under -j.
.NOTPARALLEL:

deps:
	@scripts/install-deps

# Quiet: no line per file or target and no make's directory lines; warnings and errors in full.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF >/dev/null
compile = cmake --build $(BUILD) -j $(JOBS) $(1) -- --no-print-directory

build: configure
	@echo "Building the program and its tests in $(BUILD)/ ..."
	@$(call compile)

# Before anything is built: the window needs a desktop session.
display:
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session."; \
	  exit 1; \
	fi

run: display configure
	@echo "Building the program in $(BUILD)/ ..."
	@$(call compile,--target quillsum)
	@$(BUILD)/quillsum

# The program with its menu entry, file type and icons; `make install PREFIX=/usr DESTDIR=stage`.
PREFIX ?= /usr/local
install: configure
	@$(call compile,--target quillsum)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

test: build test-native test-unit test-e2e

test-native:
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# TAP on the screen; on a failure, the failing tests with their errors once more at the end,
# where a long run's log is read first.
REPORT = --test-reporter=tap --test-reporter-destination=stdout --test-reporter=spec --test-reporter-destination=$(BUILD)/$@.txt
FAILURES = { sed -n '/failing tests:/,$$p' $(BUILD)/$@.txt; exit 1; }

test-unit:
	@if [ -n "$(UNIT_TESTS)" ]; then node --test $(REPORT) $(UNIT_TESTS) || $(FAILURES); fi

test-e2e:
	@if [ -n "$(E2E_TESTS)" ]; then node --test --test-concurrency=1 $(REPORT) $(E2E_TESTS) || $(FAILURES); fi

# Programs on folders that real Syncthing instances keep in step, typing for a minute in each of
# the settings people run (Syncthing's defaults, three machines, one offline for a while). It
# runs long, so it is kept out of `make test`.
soak: build
	@node --test $(REPORT) tests/e2e/syncthing.soak.js || $(FAILURES)

bench: build
	@for b in bench/*.mjs; do echo "== $$b"; node $$b || exit 1; done

clean:
	rm -rf $(BUILD)
