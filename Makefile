# The two everyday commands: `make run` plays the game, `make test` runs every test.
# The browser build: `make web` builds build/web/, `make serve-web` serves it on 127.0.0.1.
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)
ARGS   ?=

.PHONY: run test build configure setup bench clean setup-web web serve-web

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	@$(BUILD)/app/tubeslide $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

setup-web:
	@bash scripts/setup-web

web: setup-web
	@cmake --preset web >/dev/null
	@cmake --build --preset web -j $(JOBS)

WEB_PORT ?= 8080
serve-web: web
	@node web/tools/serve.mjs --dir build/web --port $(WEB_PORT)

clean:
	@rm -rf build
