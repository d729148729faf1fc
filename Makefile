# The two commands of the README. Both set the machine up first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps run-deps configure gallery screenshots icons pot clean deb

# Building and running need fewer packages than the tests; `make run` installs only
# those and configures without the tests, which are the only users of GoogleTest.
deps:
	scripts/install-deps --test

run-deps:
	scripts/install-deps

configure: deps
	cmake -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSW_BUILD_TESTS=ON

build: configure
	cmake --build "$(BUILD_DIR)" -j $(JOBS)

# Only the program and the data it loads; the tests are built by `make test`.
run: run-deps
	cmake -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSW_BUILD_TESTS=OFF
	@echo "make run: building skerrywatch and its data in $(BUILD_DIR)/ (not the tests; make test builds those)"
	cmake --build "$(BUILD_DIR)" --target program -j $(JOBS)
	@echo "make run: starting $(BUILD_DIR)/skerrywatch"
	"$(BUILD_DIR)/skerrywatch"

# The summary names every reason a test skipped for, with how many it covers; the
# result stays ctest's.
test: build
	cd "$(BUILD_DIR)" && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  python3 "$(CURDIR)/scripts/skip-summary" Testing/Temporary/LastTest.log; exit $$status

# Pictures of the main window in the five themes and of the windows it opens, in
# $(BUILD_DIR)/screenshots.
screenshots: build
	scripts/screenshots "$(BUILD_DIR)"

pot: configure
	cmake --build "$(BUILD_DIR)" --target pot

clean:
	rm -rf "$(BUILD_DIR)"

gallery: build
	scripts/with-xvfb "$(BUILD_DIR)/gallery" out/gallery

# Renders the icon pictures kept in assets/icons/ (run after changing the icon).
icons: build
	scripts/with-xvfb "$(BUILD_DIR)/skerrywatch-icons" assets/icons

# The Debian package, in $(BUILD_DIR)/packages.
deb: build
	cd "$(BUILD_DIR)" && cpack -G DEB
