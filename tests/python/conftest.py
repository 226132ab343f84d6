import os
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
# The extension is imported from the build tree (CV_BUILD_DIR selects another build folder).
sys.path.insert(0, str(ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import fontenv  # noqa: E402


def pytest_configure(config):
    config.addinivalue_line(
        "markers",
        "huge_alloc: asks the allocator for impossible sizes to see the MemoryError; "
        "AddressSanitizer aborts on such requests instead, so make asan skips these")


def pytest_collection_modifyitems(config, items):
    if os.environ.get("CV_SANITIZER") != "address":
        return
    skip = pytest.mark.skip(reason="AddressSanitizer aborts on impossible allocation requests")
    for item in items:
        if "huge_alloc" in item.keywords:
            item.add_marker(skip)


@pytest.fixture
def isolated(tmp_path):
    """Runs code in a fresh interpreter that sees only the given fixture fonts (none by default)."""
    return lambda code, fonts=(): fontenv.run_isolated(tmp_path, code, fonts)
