# The two commands the README gives: `make demo` and `make test`; `make test-asan` runs the same
# suite in a sanitizer build of its own (build-asan).
BUILD  ?= build
ASAN_BUILD ?= build-asan
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
PYTHON := /usr/bin/python3

.PHONY: demo test build deps clean test-asan build-asan

demo: build
	PYTHONPATH=$(CURDIR)/$(BUILD) $(PYTHON) examples/tour.py

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@if [ -n "$$(ls tests/python/test_*.py 2>/dev/null)" ]; then \
	  PYTHONPATH=$(CURDIR)/$(BUILD) $(PYTHON) -m pytest -q tests/python; \
	else echo "no Python tests yet"; fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=$(PYTHON) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# AddressSanitizer and UBSan. ctest keeps leak detection on; Python tests run with the runtime
# preloaded, leak detection off since the interpreter itself leaks at exit.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=$(PYTHON) -DCARVELO_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)
	LD_PRELOAD="$$($(CXX) -print-file-name=libasan.so) $$($(CXX) -print-file-name=libubsan.so)" \
	  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  PYTHONPATH=$(CURDIR)/$(ASAN_BUILD) $(PYTHON) -m pytest -q tests/python

deps:
	@bash scripts/deps.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
