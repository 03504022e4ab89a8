# The two commands the README gives: `make demo` and `make test`.
BUILD  ?= build
JOBS   ?= $(shell nproc 2>/dev/null || echo 2)
PYTHON := /usr/bin/python3

.PHONY: demo test build deps clean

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

deps:
	@bash scripts/deps.sh

clean:
	rm -rf $(BUILD)
