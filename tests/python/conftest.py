import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The extension is imported from the build tree (CV_BUILD_DIR selects another build folder).
sys.path.insert(0, str(ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"))
