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
	fonts-liberation2 fonts-dejavu-core librsvg2-bin qpdf poppler-utils chromium \
	clang libclang-rt-14-dev

.PHONY: deps apt venv fonts build test check-generated bench demo docs clean fuzz fuzz-build fuzz-merge \
	asan tsan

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

# libFuzzer harnesses (fuzz/), each run FUZZ_SECONDS; any crash, leak, sanitizer report or
# timeout fails the target and leaves its input in build-fuzz/findings/; inputs that once failed
# are kept in fuzz/regressions/ and run first. New inputs go to
# build-fuzz/corpus/; `make fuzz-merge` folds them, minimised, into the committed fuzz/corpus/.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 30
FUZZERS := fuzz_math fuzz_scene fuzz_fonts fuzz_images fuzz_numbers
# Longest input per harness: font files need room, the others are programs or strings.
FUZZ_MAX_LEN := fuzz_fonts=65536 fuzz_scene=16384 fuzz_images=16384 fuzz_math=4096 \
	fuzz_numbers=8192
FUZZ_FLAGS = -rss_limit_mb=2560 -malloc_limit_mb=1024 -timeout=60 -print_final_stats=1 \
	-max_len=$$(for e in $(FUZZ_MAX_LEN); do [ "$${e%%=*}" = $$f ] && echo $${e\#*=}; done)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCV_FUZZ=ON -DCV_BUILD_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE=$(abspath $(PY)) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	rm -rf $(FUZZ_BUILD)/seeds && $(PY) fuzz/seeds.py $(FUZZ_BUILD)/seeds

fuzz: fuzz-build
	@status=0; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/findings fuzz/corpus/$$f fuzz/regressions/$$f; \
	  echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  $(FUZZ_BUILD)/fuzz/$$f $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$f- \
	    $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f fuzz/regressions/$$f $(FUZZ_BUILD)/seeds/$$f \
	    > $(FUZZ_BUILD)/$$f.log 2>&1 || { status=1; tail -60 $(FUZZ_BUILD)/$$f.log; }; \
	  if grep -q 'runtime error:' $(FUZZ_BUILD)/$$f.log; then \
	    status=1; grep 'runtime error:' $(FUZZ_BUILD)/$$f.log | sort | uniq -c; fi; \
	  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units)' $(FUZZ_BUILD)/$$f.log; \
	done; exit $$status

fuzz-merge: fuzz-build
	@for f in $(FUZZERS); do \
	  mkdir -p fuzz/corpus/$$f.new; \
	  $(FUZZ_BUILD)/fuzz/$$f $(FUZZ_FLAGS) -merge=1 fuzz/corpus/$$f.new \
	    fuzz/corpus/$$f $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/seeds/$$f > $(FUZZ_BUILD)/$$f.merge.log 2>&1 \
	    || { tail -30 $(FUZZ_BUILD)/$$f.merge.log; exit 1; }; \
	  rm -rf fuzz/corpus/$$f && mv fuzz/corpus/$$f.new fuzz/corpus/$$f; \
	  echo "$$f: $$(ls fuzz/corpus/$$f | wc -l) inputs"; \
	done

# The extension and the C++ tests under AddressSanitizer + UndefinedBehaviorSanitizer (gcc), then
# the whole suite: the interpreter itself is not instrumented, so the runtime is preloaded (with the
# C++ library, whose exception throwing the runtime intercepts), and its allocations at exit are
# not reported as leaks. Output is captured at the sys level, so that a sanitizer's report (written
# to file descriptor 2) reaches the terminal.
ASAN_BUILD := build-asan
asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCV_SANITIZE=address -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPython_EXECUTABLE=$(abspath $(PY)) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 CV_SANITIZER=address; \
	status=0; \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure || status=1; \
	LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libstdc++.so)" CV_BUILD_DIR=$(ASAN_BUILD) \
	  $(PY) -m pytest tests/python -q -p no:cacheprovider --capture=sys || status=1; \
	exit $$status

# A stress test of the module under ThreadSanitizer: threads rendering, measuring, changing the
# font settings and adding to a borrowed scene at once.
TSAN_BUILD := build-tsan
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCV_SANITIZE=thread -DCV_BUILD_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE=$(abspath $(PY)) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target _corvanta_core
	TSAN_OPTIONS="halt_on_error=1" \
	  LD_PRELOAD="$$(gcc -print-file-name=libtsan.so) $$(gcc -print-file-name=libstdc++.so)" CV_BUILD_DIR=$(TSAN_BUILD) \
	  $(PY) tools/thread_stress.py

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) out
