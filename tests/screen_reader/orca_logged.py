"""Runs the screen reader Orca with its debug log written a line at a time, so that each line that it speaks can be read
as soon as it is said. Key echo is off: the test listens for what the program makes it say.

Usage: orca_logged.py LOG PREFERENCES_FOLDER
"""

import sys

from orca import debug

log, preferences = sys.argv[1], sys.argv[2]
sys.argv = sys.argv[:1]
# What it speaks is logged at this level; all below it would slow its answers to the program's keys.
debug.debugLevel = debug.LEVEL_INFO
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)

from orca import orca  # noqa: E402 (after the log, which its import already writes to)

manager = orca.getSettingsManager()
manager.activate(preferences, {"enableKeyEcho": False, "enableEchoByCharacter": False, "enableEchoByWord": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
