"""Takes an order by keys alone and checks what a screen reader hears on the way: the events that come through AT-SPI,
and what the screen reader Orca speaks of them.

Usage (inside the session that tests/screen_reader/run prepares): order_by_keys.py PROGRAM NODE [--dump]
"""

import json
import os
import re
import subprocess
import sys
import time
import urllib.request

import pyatspi
from gi.repository import GLib

PROGRAM, NODE = sys.argv[1], sys.argv[2]
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EMAIL, PASSWORD = "rep@example.com", "demo-password"

failures = []
events = []
spoken = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def listen(event):
    try:
        source = event.source
        name, role = source.name, source.getRoleName()
    except Exception:
        name, role = "", ""
    data = event.any_data
    if not isinstance(data, (str, int, float, bool)):
        data = ""
    events.append({"type": event.type, "name": name, "role": role, "detail1": event.detail1, "data": data})


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        found = condition()
        if found:
            return found
    return None


class Orca:
    """The screen reader, whose log gives each line that it speaks as it speaks it."""

    def __init__(self):
        folder = os.environ["XDG_RUNTIME_DIR"]
        self.log = os.path.join(folder, "orca.log")
        open(self.log, "w").close()
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(SOURCE, "tests/screen_reader/orca_logged.py"), self.log,
             os.path.join(folder, "orca")], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.reading = open(self.log, encoding="utf-8", errors="replace")
        self.partial = ""

    def read(self):
        self.partial += self.reading.read()
        *lines, self.partial = self.partial.split("\n")
        for line in lines:
            # SPEECH OUTPUT: 'words' and the voice, such as {'established': False}, or a list of voices
            said = line.partition("SPEECH OUTPUT: '")[2]
            if said:
                voice = max(said.rfind("'{"), said.rfind("'[{"))
                spoken.append(said[:voice] if voice >= 0 else said.rstrip("' "))

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


orca = None


def said_mark():
    orca.read()
    return len(spoken)


def heard(mark, words, seconds=8):
    """What Orca has said since the mark that holds the words, waiting for it a while."""
    def found():
        orca.read()
        return [line for line in spoken[mark:] if words in line]
    return wait_for(found, seconds)


def check_heard(mark, words, what, seconds=8):
    found = heard(mark, words, seconds)
    check(bool(found), f"Orca says {what}: {found[0] if found else spoken[mark:]}")
    return found


def key(name, times=1, settle=0.2):
    """An X key press, such as "Tab", "Return" or "ctrl+n", as the keyboard gives it, and a moment for its answer. One
    whose answer is waited for, as the focus event of a Tab, needs no moment."""
    for _ in range(times):
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        pump(settle)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    pump(0.3)


def walk(node, depth=0, into=None):
    into = [] if into is None else into
    try:
        into.append((depth, node))
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                walk(child, depth + 1, into)
    except Exception:
        pass
    return into


def dump(application, controls_only=False):
    for depth, node in walk(application):
        try:
            states = node.getState().getStates()
            focused = " *" if pyatspi.STATE_FOCUSED in states else ""
            if controls_only and node.getRoleName() == "label" and not focused:
                continue
            print("  " * depth + f"[{node.getRoleName()}] {node.name!r}{focused}")
        except Exception:
            pass


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == "Corvanta Derara":
            return application
    return None


def start_office():
    office = subprocess.Popen([NODE, os.path.join(SOURCE, "tools/backoffice/server.mjs"), "--port", "3000",
                               "--exit-with-stdin"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = office.stdout.readline()
    address = line[line.index("http"):].split()[0].rstrip("/")
    return office, address


def control(address, name, body=None):
    request = urllib.request.Request(f"{address}/control/{name}", data=json.dumps(body or {}).encode(),
                                     headers={"content-type": "application/json"}, method="POST")
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.read().decode()


def main():
    global orca
    office, address = start_office()
    environment = dict(os.environ, ZR_LOG="warn")
    # Its warnings, such as those of Qt's bridge to AT-SPI, are kept apart from what the test says.
    client = subprocess.Popen([PROGRAM], env=environment, stderr=open(os.path.join(os.environ["XDG_RUNTIME_DIR"],
                                                                                   "program.log"), "w"))
    orca = Orca()
    try:
        pyatspi.Registry.registerEventListener(
            listen, "focus:", "object:state-changed:focused", "object:state-changed:showing",
            "object:property-change", "object:value-changed", "object:text-changed",
            "object:children-changed", "object:state-changed:selected")
        application = wait_for(find_application, 30)
        check(application is not None, 'the program is on the accessibility bus as "Corvanta Derara"')
        if application is None:
            return
        ready = heard(0, "Screen reader on", 30)
        check(bool(ready), "Orca has started")
        pump(2)
        if "--dump" in sys.argv:
            dump(application)
            return
        take_an_order(application, address)
    finally:
        orca.stop()
        client.terminate()
        try:
            client.wait(10)
        except subprocess.TimeoutExpired:
            client.kill()
        office.stdin.close()
        office.wait(10)


def since(mark, kind=None):
    return [event for event in events[mark:] if kind is None or event["type"].startswith(kind)]


def focused_names(mark):
    return [event["name"] for event in since(mark, "object:state-changed:focused") if event["detail1"] == 1]


def focus_now(field="name"):
    names = [event[field] for event in events if event["type"] == "object:state-changed:focused"
             and event["detail1"] == 1]
    return names[-1] if names else None


def tab_once(keys="Tab"):
    """A Tab, the focus event that it brings and what Orca says of it: a program slowed down, as under the sanitizers,
    tells it late, and the next Tab must not be pressed on a focus that has already moved on unheard. Orca passes over
    a control that the focus has left before it spoke of it."""
    moved, said = len(events), said_mark()
    key(keys, settle=0)
    wait_for(lambda: focused_names(moved), 3)
    wait_for(lambda: said_mark() > said, 1)


def tab_to_role(role, most=30):
    for _ in range(most):
        if focus_now("role") == role:
            return True
        tab_once()
    return focus_now("role") == role


def tab_to(name, backwards=False, most=60):
    """Tabs until the focus is on a control whose name starts so, as a user listening to each does."""
    for _ in range(most):
        if (focus_now() or "").startswith(name):
            return True
        tab_once("shift+Tab" if backwards else "Tab")
    return (focus_now() or "").startswith(name)


def tab_through_fields(until, most=40):
    """Tabs on until the focus is on a control whose name starts so, and gives each field that Tab reached with what
    Orca said of it."""
    reached = []
    for _ in range(most):
        if (focus_now() or "").startswith(until):
            break
        mark, moved = said_mark(), len(events)
        key("Tab", settle=0)
        wait_for(lambda: focused_names(moved), 3)
        wait_for(lambda: said_mark() > mark, 1)
        if focus_now("role") == "text":
            name = focus_now()
            reached.append((name, heard(mark, name, 3)))
    return reached


def check_fields_named(reached, where):
    print(f"     fields reached by Tab {where}: {reached}")
    check(bool(reached) and all(said for _, said in reached), f"Orca says the name of each field {where}")


def tab_through_the_terms():
    """Each field of the terms is heard by its name, and a field left by Tab is not said to lose its selection before
    the control that comes."""
    said = said_mark()
    # Up to the step's last control: the step's button takes no focus until a payment is chosen.
    check_fields_named(tab_through_fields("Voltar"), "of the terms")
    said_mark()
    unselected = [line for line in spoken[said:] if "unselected" in line.lower()]
    check(not unselected, f"no field left by Tab is said to be unselected: {unselected}")


def explore(application, label):
    print(f"--- {label}")
    dump(application, True)


def page_change(what, keys, reach=None):
    """Reaches the control that changes the page, runs the keys, and checks that the focus was told to be somewhere
    new after them: the focus events of the Tabs that reached the control do not count."""
    if reach:
        reach()
    mark = len(events)
    said = said_mark()
    keys()
    arrived = wait_for(lambda: focused_names(mark), 10)
    check(bool(arrived), f"a focus event after {what}: {arrived[-1] if arrived else 'none'}")
    pump(0.5)
    print(f"     heard after {what}:", spoken[said:] if said_mark() else [])
    return said


def alert_after(mark, words, seconds=10):
    """A notification that has shown since the mark, as what screen readers speak as it appears."""
    def said():
        return [event for event in since(mark, "object:state-changed:showing")
                if event["role"] == "notification" and event["detail1"] == 1 and words in event["name"]]
    return wait_for(said, seconds)


def check_heard_once(mark, words, what):
    """Orca speaks it, and not again however long the words stay on the screen."""
    found = heard(mark, words, 10)
    pump(1.5)
    orca.read()
    times = [line for line in spoken[mark:] if words in line]
    check(len(times) == 1, f"Orca says once {what}: {times or spoken[mark:]}")


def nodes(application, role):
    """Those of the role, leaving out any that has gone from the tree while it was walked."""
    found = []
    for _, node in walk(application):
        try:
            if node.getRoleName() == role:
                found.append(node)
        except Exception:
            pass
    return found


def names(application, role):
    found = []
    for node in nodes(application, role):
        try:
            found.append(node.name or "")
        except Exception:
            pass
    return found


def line_controls(application):
    """The controls of the order lines on the items step: those between its heading and the notes."""
    inside, controls = False, []
    for _, node in walk(application):
        name, role = node.name or "", node.getRoleName()
        if role == "heading":
            if inside:
                break
            inside = name.startswith("Itens")
        elif inside and role in ("push button", "text"):
            controls.append(name)
    return controls


def inserted_text():
    """What the text changes inserted, joined: a field's events carry one typed character each."""
    return "".join(str(event["data"]) for event in events if event["type"].startswith("object:text-changed:insert"))


def read_table(table):
    """The table interface: counts, the cell at a row and column, and the column headers."""
    try:
        shape = table.queryTable()
        headers = [shape.getColumnHeader(column).name for column in range(shape.nColumns)]
        first = [shape.getAccessibleAt(0, column).name for column in range(shape.nColumns)]
        rows = shape.nRows
    except Exception as error:
        check(False, f"the orders table has a table interface: {error!r}")
        return
    print(f"     table interface: {rows} rows, headers {headers}, first row {first}")
    check(rows > 2 and len(headers) == 6 and headers[0] == "CLIENTE" and first[0] and "R$" in first[2],
          "the orders table counts its rows and columns and gives each cell and column header")


def focused_choices(application, name):
    """The choices beneath a pick list that is expanded, and those of them in focus; none while it is closed."""
    lists = [node for node in nodes(application, "combo box") if node.name == name]
    if not lists or not lists[0].getState().contains(pyatspi.STATE_EXPANDED):
        return None
    choices = [node for _, node in walk(lists[0]) if node.getRoleName() == "list item"]
    focused = [node for node in choices if node.getState().contains(pyatspi.STATE_FOCUSED)]
    print(f"     open pick list: {[node.name for node in choices]}, focused {[node.name for node in focused]}")
    return choices, focused


def open_list_is_within(application, name, count=3):
    """An open pick list: expanded, with its choices beneath it and the focus on one of them."""
    seen = focused_choices(application, name)
    return seen is not None and len(seen[0]) == count and len(seen[1]) == 1


def choose_in_closed_list(application):
    """Keys on a closed pick list choose from it, and a screen reader hears and reads each choice."""
    page_change("going to the customers", lambda: key("ctrl+2"))
    check(tab_to("Sort by"), "Tab reaches the customers' sort list")

    def chosen(words):
        for node in nodes(find_application(), "combo box"):
            if node.name == "Sort by":
                try:
                    text = node.queryText().getText(0, -1)
                except Exception:
                    text = ""
                if text == words:
                    return text
        return None

    for keys, words in ((["End"], "Most overdue"), (["Home"], "Name (A–Z)"), (["o"], "Oldest purchase"),
                        (["Up"], "Latest purchase"), (["Down"], "Oldest purchase")):
        mark, said = len(events), said_mark()
        for each in keys:
            key(each) if len(each) > 1 else type_text(each)
        told = wait_for(lambda: [event for event in since(mark) if event["role"] == "combo box"
                                 and event["type"].startswith(("object:property-change", "object:text-changed"))], 5)
        check(bool(told) and bool(chosen(words)), f"{keys[-1]} on the closed sort list is heard and reads {words}")
        check_heard(said, words, f"the choice that {keys[-1]} makes on the closed sort list")

    # Alt+Down, Alt+Up and F4 open it, as the lists of the system do, and close it on the choice that the arrows moved to.
    for opens, move, closes in (("alt+Down", "Down", "alt+Up"), ("F4", "Up", "F4")):
        key(opens)
        opened = wait_for(lambda: focused_choices(find_application(), "Sort by"), 5)
        check(bool(opened) and len(opened[0]) > 3 and len(opened[1]) == 1,
              f"{opens} opens the closed sort list, with the focus on its choice")
        key(move)
        moved = focused_choices(find_application(), "Sort by")
        words = moved[1][0].name if moved and len(moved[1]) == 1 else None
        mark = len(events)
        key(closes)
        told = wait_for(lambda: [event for event in since(mark) if event["role"] == "combo box"
                                 and event["type"].startswith(("object:property-change", "object:text-changed"))], 5)
        check(words is not None and bool(told) and bool(chosen(words)) and
              focused_choices(find_application(), "Sort by") is None,
              f"{move}, then {closes}, closes it on the choice {words}, and it is heard")


def search_to_search():
    """From one page's search a shortcut to another page, whose search takes the focus in the same place: the new
    field is announced by its name, as a move from a button to it is."""
    page_change("going from the customers' sort list to the products", lambda: key("ctrl+3"))
    for going, shortcut, words in (("customers", "ctrl+2", "Search by name, CNPJ"),
                                   ("products", "ctrl+3", "Filter by description")):
        said = page_change(f"going from a search to the {going}", lambda: key(shortcut))
        check_heard(said, words, f"the {going}' search after the last page's search")


def delete_a_notice():
    """A notice deleted by keys is said with its undo, and when the undo's time is over the focus goes on to the
    notice that took its place, which is heard, rather than to the window."""
    page_change("opening the notifications", lambda: key("Return"),
                lambda: tab_to("Open notifications", backwards=True))
    check(tab_to("Delete notification: "), "Tab reaches a notice's delete button")
    rows = [node.name for node in nodes(find_application(), "list item")]
    deleting = next(node for node in nodes(find_application(), "push button")
                    if node.getState().contains(pyatspi.STATE_FOCUSED))
    said = said_mark()
    key("Return")
    check_heard(said, "Notification deleted", "that the notice is deleted")
    check_heard(said, "Undo", "the undo that takes the focus")
    # A screen reader reads the control that it last spoke of as it speaks the next: one that has gone from the bus
    # makes it say nothing of the new focus, as it said nothing of the undo on a slow machine.
    try:
        answered = deleting.parent is not None and deleting.getIndexInParent() is not None
    except Exception as error:
        answered = None
        print(f"     the deleted notice's button: {error!r}")
    check(bool(answered), "the deleted notice's button still answers a screen reader once the focus is on the undo")
    said = said_mark()
    pump(5.5)
    after = rows[1] if len(rows) > 1 else None
    found = heard(said, after[:40], 5) if after else None
    check(bool(found) and focus_now() != "Corvanta Derara",
          f"when the undo ends, Orca says the notice that took the deleted one's place: {found or spoken[said:]}")
    key("Escape")
    pump(0.5)


def sign_in():
    type_text(EMAIL)
    said = said_mark()
    key("Tab")
    check_heard(said, "Senha password text", "the password field that Tab reaches from the e-mail")
    check(not [line for line in spoken[said:] if "leaving" in line.lower()],
          f"Tab from the e-mail to the password stays within the sign-in: {spoken[said:]}")
    said = said_mark()
    type_text("not-the-password")
    key("Return")
    check_heard_once(said, "E-mail ou senha incorretos", "that the password is wrong")
    key("ctrl+a")
    mark = len(events)
    type_text(PASSWORD)
    typed = since(mark)
    check(PASSWORD not in inserted_text(), "no event carries the typed password")
    check(not any(event["type"].startswith("object:text-changed") and event["role"] == "password text"
                  for event in typed), "typing the password sends no text change")
    field = next(iter(nodes(find_application(), "password text")), None)
    readable = field is not None and (PASSWORD in (field.name or "") or PASSWORD in (field.description or ""))
    try:
        readable = readable or PASSWORD in field.queryText().getText(0, -1)
    except Exception:
        pass
    check(field is not None and not readable, "the password field is there and gives no text")


def move_between_rows():
    """Up and Down move between the rows of a table, and each row is heard with the headers of its columns."""
    check(tab_to_role("table row", most=40), "Tab reaches a row of the orders table")
    first = focus_now()
    said, mark = said_mark(), len(events)
    key("Down")
    wait_for(lambda: focused_names(mark), 5)
    moved = focus_now()
    found = heard(said, moved, 5) if moved != first else None
    check(bool(found) and moved.startswith("CLIENTE: ") and "TOTAL: R$" in moved,
          f"Down moves to the next row of the orders table, heard with its headers: {found or spoken[said:]}")
    said = said_mark()
    key("Up")
    check_heard(said, first, "the row above after Up")
    said = page_change("opening an order", lambda: key("Return"))
    check_heard(said, ", Situação: ", "the order's title with its status and whose order it is")
    page_change("going back to the orders", lambda: key("Escape"))


def choose_a_tab():
    """The arrows choose a customer's tab, and the tab chosen is heard. The registration left has brought the
    customers."""
    page_change("opening a customer", lambda: key("Return"), lambda: tab_to_role("table row"))
    check(tab_to("Dados"), "Tab reaches the customer's tabs")
    said = said_mark()
    key("Right", 3)
    check_heard(said, "Títulos page tab", "the tab chosen by the arrows")
    pump(1)
    print("     heard after choosing the tab:", spoken[said:])
    said, mark = said_mark(), len(events)
    key("Return")
    arrived = wait_for(lambda: focused_names(mark), 5)
    check(bool(arrived) and focus_now("role") != "page tab" and bool(heard(said, focus_now()[:30], 5)),
          f"Enter on the chosen tab goes on into what it shows, which is heard: {spoken[said:]}")
    tab_to("Títulos", backwards=True)


def focused_text():
    for node in nodes(find_application(), "text"):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.queryText().getText(0, -1)
    return None


def hear_a_field_whole():
    """A field that holds text is read with all of it, to its last character."""
    said = said_mark()
    check(tab_to("Vencimento", backwards=True), "Shift+Tab goes back to the due date")
    date = focused_text()
    found = heard(said, f"{date} selected", 5) if date else None
    check(bool(found), f"Orca reads the due date whole, {date}: {found or spoken[said:]}")


def hear_an_empty_tab():
    """A tab chosen whose list has nothing in it says so."""
    page_change("going to the customers", lambda: key("ctrl+2"))
    type_text("Guanabara")
    wait_for(lambda: [name for name in names(find_application(), "table row") if "Guanabara" in name], 10)
    page_change("opening an inactive customer", lambda: key("Return"), lambda: tab_to_role("table row"))
    check(tab_to("Dados"), "Tab reaches the inactive customer's tabs")
    said = said_mark()
    key("Right", 3)
    check_heard(said, "Nenhum título em aberto", "that the customer has no open bills, as the tab is chosen", 10)
    said = said_mark()
    key("Right")
    pump(3)
    print("     heard after choosing the purchases:", spoken[said:])


def open_the_only_customer_found():
    """Enter in the customers' search opens the only customer found as soon as the count says so: the count that the
    page takes away with it is said with its words, or not at all, and never as a bare notification."""
    page_change("going to the products", lambda: key("ctrl+3"))
    page_change("going to the customers", lambda: key("ctrl+2"))
    key("ctrl+f")
    key("ctrl+a")
    key("BackSpace")
    pump(1.5)
    said = said_mark()
    type_text("Guanabara")
    wait_for(lambda: [name for name in names(find_application(), "notification") if name.startswith("1 ")], 10)
    # A redraw of something else while the count still shows, as a row under the pointer, before the screen reader
    # has read it: the count, taken away by the Enter that follows, still answers with its words.
    subprocess.run(["xdotool", "mousemove", "640", "420", "sleep", "0.05", "mousemove", "700", "480"], check=True)
    key("Return")
    check_heard(said, "Bazar Guanabara heading", "the only customer found, opened by Enter in the search")
    pump(1)
    said_mark()
    bare = [line for line in spoken[said:] if line.strip(" .") == "notification"]
    check(not bare, f"no notification is said without its words as the search's page goes: {spoken[said:]}")
    subprocess.run(["xdotool", "mousemove", "1279", "899"], check=True)
    page_change("going back to the customers", lambda: key("Escape"))


def move_in_the_grid():
    """The arrows move between the cards of the products' grid, and each card is heard as the focus comes to it."""
    page_change("going to the products", lambda: key("ctrl+3"))
    tab_to("Ver em grade")
    key("Return")
    # Told as a table of its products, which a screen reader counts from the table: a list it counts by asking each
    # item, which for a catalogue of thousands keeps it silent for seconds.
    wait_for(lambda: nodes(find_application(), "table row"), 10)
    said = said_mark()
    check(tab_to_role("table row"), "Tab reaches a card of the grid")
    check_heard(said, "table with 177 rows 1 column", "how many products the grid holds as the focus comes into it")
    for arrow in ("Right", "Down", "Left"):
        before, said, mark = focus_now(), said_mark(), len(events)
        key(arrow)
        wait_for(lambda: focused_names(mark), 5)
        now = focus_now()
        found = heard(said, now[:30], 5) if now != before and focus_now("role") == "table row" else None
        check(bool(found), f"{arrow} moves to another card of the grid, which is heard: {found or spoken[said:]}")
    # The toggle keeps its name, and is on while the grid shows.
    tab_to("Ver em grade", backwards=True)
    key("Return")
    pump(1)


def use_the_calculator():
    """The calculator's keys never hold the focus: its result is said as it comes."""
    page_change("opening the calculator", lambda: key("Return"), lambda: tab_to("Calculadora", backwards=True))
    said = said_mark()
    type_text("12*3")
    key("Return")
    check_heard_once(said, "36", "the calculator's result")
    key("Escape")
    pump(0.5)


def register_without_fields():
    """Saving a new customer's empty form says so, and brings the focus to the first field to mend, heard with what is
    wrong with it."""
    page_change("going to the customers", lambda: key("ctrl+2"))
    said = page_change("opening the registration", lambda: key("Return"),
                       lambda: tab_to("Novo cliente", backwards=True))
    check_heard(said, "Novo cliente form", "the registration by its title as its first field takes the focus")
    check_heard(said, "Obrigatório", "that the registration's first field must be filled in, before any save")
    check(tab_to("Salvar cliente"), "Tab reaches the registration's save button")
    said = said_mark()
    key("Return")
    check_heard_once(said, "Confira os campos marcados", "that the form has errors")
    def field_with_error():
        lines = spoken[said:]
        named = [index for index, line in enumerate(lines) if line.startswith("CNPJ text")]
        return named and "Obrigatório" in " ".join(lines[named[0]:named[0] + 3])
    check(bool(heard(said, "CNPJ text", 5)) and field_with_error(),
          f"Orca says the first field in error with its error: {spoken[said:]}")
    leave_the_registration()


def leave_the_registration():
    """Escape from the field that the save brought the focus to goes back to the customers, heard where their page
    starts, rather than to the window."""
    said = page_change("leaving the registration", lambda: key("Escape"))
    check_heard(said, "Buscar por nome, CNPJ", "the customers' search where the list starts, after the registration")
    check(not heard(said, "frame", 1), f"the focus stays off the window as the registration is left: {spoken[said:]}")


def selected_since(mark, role):
    return [event["name"] for event in since(mark, "object:state-changed:selected")
            if event["role"] == role and event["detail1"] == 1]


def heard_turned(mark, on):
    """What Orca said of a control turned on or off since the mark."""
    def found():
        orca.read()
        return [line for line in spoken[mark:]
                if ("not checked" in line) != on and "checked" in line]
    return wait_for(found, 5)


def hear_chosen_states():
    """What is chosen, on or off is on the bus with its event, and heard: a tab, the section in the sidebar, a report's
    dimension, the theme, the sort of a report's column; a count that follows the search is said as it changes, and a
    table is counted by all its rows, not by those in sight."""
    mark = len(events)
    key("Left")
    chosen = wait_for(lambda: selected_since(mark, "page tab"), 5)
    check(bool(chosen), f"choosing a tab by the arrows tells that it is selected: {chosen}")
    # A screen reader counts a tab's place among its parent's children, which are the bar's tabs alone.
    tabs = [node for node in nodes(find_application(), "page tab") if node.name == chosen[-1]] if chosen else []
    parent = tabs[0].parent if tabs else None
    siblings = [parent.getChildAtIndex(i) for i in range(parent.childCount)] if parent else []
    check(parent is not None and parent.getRoleName() == "page tab list" and len(siblings) > 2 and
          all(node.getRoleName() == "page tab" for node in siblings),
          f"a tab stands among its bar's tabs alone: {[(node.getRoleName(), node.name) for node in siblings]}")

    # Back from the customer's page, the focus may be on the row that was opened already.
    said = page_change("going to the customers", lambda: key("ctrl+2"))
    check_heard(said, "Clientes form", "the customers' page by its title as its search takes the focus")
    counts = [node.name for _, node in walk(find_application()) if re.fullmatch(r"[\d.]+ clientes", node.name or "")]
    whole = counts[0].split()[0].replace(".", "") if counts else "?"
    check(tab_to_role("table row"), "Tab reaches a row of the customers' table")
    check_heard(said, f"table with {whole} rows", f"the customers' table by all its {whole} rows")
    said = said_mark()
    check(tab_to("Clientes", backwards=True), "Shift+Tab reaches the customers' section in the sidebar")
    check_heard(said, "Clientes link", "the section in the sidebar as a link")
    check_heard(said, "Seção atual", "the section in the sidebar as the one shown")

    tab_to("Buscar por nome")
    said = said_mark()
    type_text("Emporio")
    narrowed = wait_for(lambda: [line for line in (heard(said, " clientes", 1) or []) if whole not in line], 10)
    check(bool(narrowed), f"Orca says the count of customers found, as the search narrows it: {narrowed or spoken[said:]}")
    # The search is left as it was found.
    key("ctrl+a")
    key("BackSpace")
    pump(1.5)

    page_change("going to the reports", lambda: key("ctrl+5"))
    check(tab_to("Produto"), "Tab reaches a report's dimension")
    pump(1)
    said, mark = said_mark(), len(events)
    key("Return")
    chosen = wait_for(lambda: [name for name in selected_since(mark, "check box") if name == "Produto"], 5)
    check(bool(chosen), "choosing a report's dimension tells that it is selected")
    turned = heard_turned(said, True)
    check(bool(turned), f"Orca says that the dimension chosen is checked: {turned or spoken[said:]}")
    pump(1)
    said = said_mark()
    check(tab_to("Valor"), "Tab reaches the sorted column of the report")
    check_heard(said, "ordem decrescente", "the sorted column with its order")
    said = said_mark()
    key("space")
    check_heard(said, "Ordenado por Valor, ordem crescente", "the new order of the rows after Space on their header")

    # F6 goes between the sidebar, the top bar and the page, and Shift+F6 back.
    said = said_mark()
    key("shift+F6")
    check(bool(wait_for(lambda: heard(said, "push button", 1), 5)) and focus_now() != "Valor",
          f"Shift+F6 goes from the page to the top bar: {spoken[said:]}")
    said, moved = said_mark(), len(events)
    reached = tab_to("Alternar tema", most=12)
    check(reached, f"Tab reaches the theme's switch in the top bar: {focused_names(moved)}")
    check_heard(said, "Alternar tema check box not checked", "the theme's switch with its state")
    said = said_mark()
    key("Return")
    turned = heard_turned(said, True)
    check(bool(turned), f"Orca says that the theme's switch is turned on: {turned or spoken[said:]}")
    key("Return")
    pump(0.5)
    said = said_mark()
    key("F6")
    check_heard(said, "Relatórios heading", "the page's heading after F6 from the top bar")
    said = said_mark()
    key("F6")
    check_heard(said, "Painel link", "the sidebar's first section after F6 from the page")
    said = said_mark()
    key("shift+Tab")
    check_heard(said, "Fechar a janela push button", "the title bar's close button by Tab")
    print("     heard of the title bar:", spoken[said:])


def take_an_order(application, address):
    check_heard(0, "Acesse sua conta form", "the sign-in form by its title, where the focus is as the window comes")
    page_change("signing in", lambda: key("Return"), sign_in)
    mark = page_change("starting an order", lambda: key("ctrl+n"))
    in_the_order = mark
    check_heard(mark, "Buscar por nome, CNPJ, cidade ou endereço", "the customer search where the order starts")
    check_heard(mark, "Novo pedido, Etapa 1 de 5, Cliente", "the form and its step as the order starts")
    type_text("Emporio")
    pump(1.5)

    page_change("picking the customer", lambda: key("Return"), lambda: tab_to("Empório"))

    tab_through_the_terms()
    hear_a_field_whole()
    tab_to("Tipo de pagamento", backwards=True)
    key("Return")
    pump(0.5)
    key("Down", 2)
    key("Return")
    mark = page_change("going on to the products", lambda: key("Return"), lambda: tab_to("Continuar"))
    check_heard(mark, "Buscar por nome, código ou código de barras", "the products' search")
    type_text("Caneca")
    # The whole answer, and not the store's first one that it replaces, before the keys go on.
    wait_for(lambda: "Aumentar quantidade, Caneca Aurora Azul Céu" in names(find_application(), "push button"), 10)
    pump(1.5)
    tab_to("Aumentar quantidade")
    key("Return")
    key("Tab")
    tab_to("Aumentar quantidade")
    # Past the payment's minimum order, so that the step's button, renamed on the lines, can still be pressed.
    key("Return", 6)
    pump(0.5)
    mark = page_change("going on to the lines", lambda: key("Return"), lambda: tab_to("Continuar"))
    check_heard(mark, "Quantidade, Caneca Aurora Azul Céu, R$",
                "the quantity of the first line, with its price, where the focus goes from the step's renamed button")
    check_fields_named(tab_through_fields("Quantidade, Caneca Aurora Azul Cobalto"), "of the lines")
    use_the_calculator()
    tab_to("Quantidade, Caneca Aurora Azul Céu")
    controls = line_controls(application)
    print(f"     the lines' controls: {controls}")
    check(len(controls) >= 8 and len(set(controls)) == len(controls),
          "the controls of two order lines have distinct names")
    said = said_mark()
    key("ctrl+a")
    type_text("9999")
    check_heard(said, "Máximo permitido: ", "what a quantity above the stock was cut to, as it is cut")
    # Back to the products and on again: the notice of the cut, still shown, is not said again as each step comes,
    # where it came after the first line's quantity as though it were that line's.
    said = page_change("going back to the products", lambda: key("Return"), lambda: tab_to("Voltar"))
    page_change("going on to the lines again", lambda: key("Return"), lambda: tab_to("Continuar"))
    pump(1)
    said_mark()
    # The field that it is about still says it as the focus comes to it.
    again = [line for line in spoken[said:] if line.startswith("notification Máximo permitido")]
    check(not again, f"a notice still shown is not said again as the steps come: {spoken[said:]}")
    tab_to("Quantidade, Caneca Aurora Azul Céu")
    mark, said = len(events), said_mark()
    key("ctrl+a")
    type_text("10")
    check_heard(said, "Total R$", "the order's total as the quantity changes it")
    # Each of four digits changes the total: it is said once the keys rest, and not again for every key.
    key("ctrl+a")
    pump(1.5)
    said = said_mark()
    type_text("1234")
    check_heard_once(said, "Total R$", "the order's total after a quantity of four digits")
    key("ctrl+a")
    type_text("10")
    pump(1.5)
    said = page_change("going on to the review", lambda: key("Return"), lambda: tab_to("Revisar pedido"))
    check_heard(said, "Etapa 5 de 5, Revisão", "the step that the review is")
    said = said_mark()
    check(tab_to("Revisão", backwards=True, most=8), "Shift+Tab from the review's heading reaches the step it is on")
    check_heard(said, "5 de 5, selecionada", "the step that the form is on as the one shown")
    said = said_mark()
    check(tab_to("Total: R$"), "Tab reaches the review's total")
    check_heard(said, "Total: R$", "the review's total with its label, reached by Tab")
    check_heard(said, "Caneca Aurora Azul Céu, Quantidade: 10, Preço unitário: R$",
                "a line of the review with the labels of its figures, reached by Tab")

    # The office holds the order a while before it is found unreachable: the button pressed says that it is at work.
    control(address, "outage", {"fault": {"hold": True, "drop": "before"}})
    # A control kept from one step to the next, as the step's button, is read within the form that the focus is in.
    left = [spoken[at - 1:at + 2] for at in range(in_the_order, len(spoken)) if spoken[at].startswith("leaving form")]
    check(not left, f"Orca never says that the focus has left the form while it goes through the order's steps: {left}")
    check(tab_to("Confirmar e enviar"), "Tab reaches the review's send button")
    mark, said = len(events), said_mark()
    key("Return")
    check_heard(said, "Enviando", "that the order is on its way while the office holds it")
    busy = [node for node in nodes(find_application(), "push button")
            if node.name == "Confirmar e enviar" and node.getState().contains(pyatspi.STATE_BUSY)]
    check(bool(busy), "the button pressed keeps its name, and is busy, while the order is on its way")
    control(address, "outage", {"fault": {"drop": "before"}})
    control(address, "release", {"target": "*", "which": "all"})
    arrived = wait_for(lambda: focused_names(mark), 10)
    check(bool(arrived), f"a focus event after sending offline: {arrived[-1] if arrived else 'none'}")
    check(bool(alert_after(mark, "Salvo neste computador")), "a notification says that the order was queued")
    check_heard_once(said, "Salvo neste computador", "that the order was queued")
    mark = len(events)
    check(tab_to("1 envio", backwards=True), "Tab reaches the offline banner")
    # Only now: once the office answers, the pass that looks for it every 10 seconds would send the order, and take
    # the banner away, while a slowed program is still on its way to it.
    control(address, "heal")
    said = said_mark()
    key("Return")
    check(bool(alert_after(mark, "1 envio pendente concluído")), "a notification says that the queued order was sent")
    check_heard_once(said, "1 envio pendente concluído", "that the queued order was sent")

    # Sending has brought the orders page.
    tables = nodes(application, "table")
    rows = [child for table in tables for child in (table.getChildAtIndex(i) for i in range(table.childCount))
            if child is not None and child.getRoleName() == "table row"]
    headers = [node.name for table in tables for _, node in walk(table)
               if node.getRoleName() == "table column header"]
    print(f"     {len(rows)} rows, headers {headers}")
    check(len(tables) == 1 and len(rows) > 2 and "CLIENTE" in headers and "TOTAL" in headers,
          "the orders page holds a table with rows and column headers")
    read_table(tables[0] if tables else None)
    move_between_rows()

    register_without_fields()
    choose_a_tab()
    hear_chosen_states()
    hear_an_empty_tab()
    open_the_only_customer_found()
    move_in_the_grid()
    page_change("going to the settings", lambda: key("ctrl+6"))
    mark = said_mark()
    tab_to("Idioma")
    # A section of the settings is a link to its page, not a box that turns on and off.
    check_heard(mark, "Idioma link", "a section of the settings as a link")
    key("Return")
    pump(1)
    check(tab_to_role("combo box"), "Tab reaches the language's pick list")
    key("Return")
    pump(0.5)
    mark = len(events)
    # The menu opens on the language in use; English is the next.
    check(open_list_is_within(find_application(), "Idioma"), "the open pick list is expanded and holds its choices")
    key("Down")
    key("Return")
    renamed = wait_for(lambda: [event for event in since(mark, "object:property-change:accessible-name")
                                if event["name"] == "Dashboard"], 10)
    if not renamed:
        print([e["name"] for e in since(mark, "object:property-change:accessible-name")][:20], focus_now())
    check(bool(renamed), "a name change tells that the dashboard's button now says Dashboard")
    choose_in_closed_list(application)
    search_to_search()
    delete_a_notice()
    check(PASSWORD not in inserted_text() and
          not any(PASSWORD in event["name"] or PASSWORD in str(event["data"]) for event in events),
          "no event of the whole run carries the password")


main()
if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
