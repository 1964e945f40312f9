"""The scenarios: each module scenarios_*.py registers its own with @scenario.

A scenario is a function taking a harness.Session; it raises harness.Failure
(through harness.fail or a failed wait) when what a person would see or get
is wrong. Its name is the function's name, and becomes the CTest name e2e_NAME.
Options: serial=True runs it alone (it talks to the virtual radio, whose
50 ms waits a busy neighbour could starve); screen=(W, H) gives its X
server that size instead of the usual one.
"""

SCENARIOS = {}
SERIAL = set()
SCREENS = {}


def scenario(function=None, serial=False, screen=None):
    def register(f):
        if f.__name__ in SCENARIOS:
            raise ValueError("two scenarios named %s" % f.__name__)
        SCENARIOS[f.__name__] = f
        if serial:
            SERIAL.add(f.__name__)
        if screen:
            SCREENS[f.__name__] = screen
        return f
    return register(function) if function is not None else register
