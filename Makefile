# Set-up, build, tests and benchmarks. Every target installs what it needs on a fresh machine and
# is quick when everything is already there.
SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
VENV := .venv
PY := $(VENV)/bin/python
BUILD := build
JOBS ?= $(shell nproc)
# Warnings fail the build (CI runs `make test`); `make build WERROR=OFF` to look past them.
WERROR ?= ON
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

APT_PACKAGES := cmake g++ pkg-config python3-dev zlib1g-dev libagg-dev libharfbuzz-dev \
	libharfbuzz-bin libfontconfig-dev fontconfig libtbb-dev libgif-dev libgtest-dev \
	fonts-liberation2 fonts-dejavu-core librsvg2-bin qpdf poppler-utils chromium

.PHONY: deps apt venv fonts build test check-generated bench demo docs clean

deps: apt venv fonts

apt:
	@missing=$$(for p in $(APT_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing >/dev/null; \
	fi

venv: $(VENV)/.installed

$(VENV)/.installed: requirements-dev.txt
	python3 -m venv $(VENV)
	$(PY) -m pip install -q --upgrade pip
	$(PY) -m pip install -q -r requirements-dev.txt
	touch $@

fonts:
	@bash tools/fetch_fonts.sh

build: deps
	cmake -S . -B $(BUILD) -DPython_EXECUTABLE=$(abspath $(PY)) -DCMAKE_BUILD_TYPE=Release \
	  -DCV_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@status=0; \
	ctest --test-dir $(BUILD) --output-on-failure || status=1; \
	$(PY) -m pytest tests/python -q -p no:cacheprovider || status=1; \
	exit $$status

# Regenerates the committed colormap tables with their pinned source packages and fails unless the
# bytes are the same (not part of `make test`: it needs those exact versions of three plotting
# packages, which the module's own tests do not).
check-generated: venv
	@$(PY) -m pip install -q -r tools/requirements-gen.txt
	@$(PY) tools/gen_colormaps.py --check

bench: build
	@for f in bench/bench_*.py; do echo "== $$f"; $(PY) $$f || exit 1; done

demo: build
	CV_BUILD_DIR=$(BUILD) $(PY) examples/gallery.py out

# The reference site (reference from the doc strings and stub, guide, gallery) in build/docs.
docs: build
	CV_BUILD_DIR=$(BUILD) $(PY) docs/build_site.py $(BUILD)/docs

clean:
	rm -rf $(BUILD) out
