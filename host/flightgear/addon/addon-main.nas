# The Thermix gliders add-on. simhost (the plug-in's host) publishes the
# plug-in's UI under /thermix and reads the user's choices from
# /thermix/event; this file only draws the one and writes the other.
#
#   /thermix/window/...    the options window on the screen (open, title,
#                          popup[i]/label, line[j], selected; button[k]/...)
#   /thermix/window/serial grows whenever the window changes: redraw
#   /thermix/key[i]/...    the key commands (label, binding: the host's
#                          chord, "Shift+J"); the keys FlightGear answers to
#   /thermix/notice/text   the notice on the screen (empty: none)
#   /thermix/addon/request what a menu entry, key or the test asks for:
#                          "menu|Menu|Item", "choose|window|popup|line",
#                          "press|window|button", "key|command", "help"
#   /thermix/event         "serial|..." as simhost reads it
#
# Events go out one at a time, a quarter of a second apart, so that the
# property server reports each of them.

var dialogName = "thermix-gliders-options";
var serial = 0;
var queue = [];
var sender = nil;

# The key commands by FlightGear's key code, read from the host's published
# bindings (/thermix/key[i]/binding) whenever they change: the host holds
# the keys, so a command rebound there moves here too.
var keyCommands = {};

var emit = func(text) {
    append(queue, text);
    if (!sender.isRunning) sender.start();
};

var sendNext = func {
    if (size(queue) == 0) {
        sender.stop();
        return;
    }
    serial += 1;
    setprop("/thermix/event", serial ~ "|" ~ queue[0]);
    queue = subvec(queue, 1);
};

var closeDialog = func {
    fgcommand("dialog-close", props.Node.new({"dialog-name": dialogName}));
};

var choicePath = func(i) { return "/thermix/addon/choice[" ~ i ~ "]"; };

var pressButton = func(window, button) {
    # The popups' choices first, then the button, as a user would.
    var popups = getprop("/thermix/window/popups") or 0;
    for (var i = 0; i < popups; i += 1) {
        var tag = getprop("/thermix/window/popup[" ~ i ~ "]/tag");
        var line = getprop(choicePath(i));
        if (tag != nil and line != nil) emit("choose|" ~ window ~ "|" ~ tag ~ "|" ~ line);
    }
    emit("press|" ~ window ~ "|" ~ button);
};

var drawDialog = func {
    closeDialog();
    if (!getprop("/thermix/window/open")) return;
    var window = getprop("/thermix/window/tag");
    var dialog = props.Node.new({"name": dialogName, "layout": "vbox", "modal": 0});
    dialog.addChild("text").setValues({"label": getprop("/thermix/window/title") or "Gliders"});
    var popups = getprop("/thermix/window/popups") or 0;
    for (var i = 0; i < popups; i += 1) {
        var at = "/thermix/window/popup[" ~ i ~ "]/";
        var group = dialog.addChild("group");
        group.setValues({"layout": "hbox"});
        group.addChild("text").setValues({"label": getprop(at ~ "label") or ""});
        var combo = group.addChild("combo");
        combo.setValues({"name": "popup" ~ i, "pref-width": 180, "property": choicePath(i), "live": 1});
        var lines = getprop(at ~ "lines") or 0;
        for (var j = 0; j < lines; j += 1) combo.addChild("value").setValue(getprop(at ~ "line[" ~ j ~ "]"));
        setprop(choicePath(i), getprop(at ~ "line[" ~ (getprop(at ~ "selected") or 0) ~ "]"));
        combo.addChild("binding").setValues({"command": "dialog-apply", "object-name": "popup" ~ i});
    }
    var buttons = dialog.addChild("group");
    buttons.setValues({"layout": "hbox"});
    var count = getprop("/thermix/window/buttons") or 0;
    for (var k = 0; k < count; k += 1) {
        var at = "/thermix/window/button[" ~ k ~ "]/";
        var button = buttons.addChild("button");
        button.setValues({"legend": getprop(at ~ "label") or "OK", "pref-width": 80});
        button.addChild("binding").setValues({"command": "dialog-apply"});
        button.addChild("binding").setValues({"command": "property-assign",
            "property": "/thermix/addon/request", "value": "press|" ~ window ~ "|" ~ getprop(at ~ "tag")});
    }
    fgcommand("dialog-new", dialog);
    fgcommand("dialog-show", props.Node.new({"dialog-name": dialogName}));
};

# FlightGear's key code (its keyboard event's /key) for the host's chord
# name: a letter is its lower-case ASCII code, Shift+letter the upper-case
# one, Ctrl+letter 1 to 26, a digit its ASCII code. Nil for any other chord
# (Alt, function keys, named keys), which the add-on cannot take.
var keyCodeOf = func(chord) {
    var parts = split("+", chord);
    var name = parts[size(parts) - 1];
    if (size(name) != 1) return nil;
    var c = name[0];
    var letter = c >= `A` and c <= `Z`;
    if (size(parts) == 1) {
        if (letter) return c - `A` + `a`;
        return (c >= `0` and c <= `9`) ? c : nil;
    }
    if (size(parts) != 2 or !letter) return nil;
    if (parts[0] == "Shift") return c;
    if (parts[0] == "Ctrl") return c - `A` + 1;
    return nil;
};

# The published key commands as [label, chord] pairs.
var publishedKeys = func {
    var keys = [];
    foreach (var key; props.globals.getNode("/thermix").getChildren("key")) {
        var label = key.getValue("label");
        var chord = key.getValue("binding");
        if (label != nil and chord != nil) append(keys, ["" ~ label, "" ~ chord]);
    }
    return keys;
};

var readKeyBindings = func {
    var commands = {};
    foreach (var key; publishedKeys()) {
        var code = keyCodeOf(key[1]);
        if (code != nil) commands[code] = key[0];
    }
    keyCommands = commands;
};

var showHelp = func {
    var text = "Thermix gliders:";
    var separator = " ";
    foreach (var key; publishedKeys()) {
        text ~= separator ~ key[1] ~ " " ~ key[0];
        if (keyCodeOf(key[1]) == nil) text ~= " (no such key in FlightGear: ignored)";
        separator = ", ";
    }
    if (separator == " ") text ~= " no key commands yet";
    screen.log.write(text);
};

var request = func(node) {
    var text = node.getValue();
    if (text == nil or text == "") return;
    if (text == "help") return showHelp();
    var parts = split("|", text);
    if (parts[0] == "press" and size(parts) == 3) {
        pressButton(parts[1], parts[2]);
        closeDialog();
        return;
    }
    emit(text);
};

var onKey = func(event) {
    if (!event.getNode("pressed").getValue()) return;
    var key = event.getNode("key").getValue();
    if (contains(keyCommands, key)) {
        emit("key|" ~ keyCommands[key]);
        event.getNode("key").setValue(-1);  # taken: FlightGear does nothing more with it
    }
};

var showNotice = func(node) {
    var text = node.getValue();
    if (text != nil and text != "") screen.log.write(text, 1.0, 0.9, 0.3);
};

var main = func(addon) {
    sender = maketimer(0.25, sendNext);
    setprop("/thermix/addon/loaded", 1);
    setprop("/thermix/addon/request", "");
    setlistener("/thermix/addon/request", request);
    setlistener("/thermix/window/serial", func { drawDialog(); });
    setlistener("/thermix/notice/text", showNotice);
    # Every write below /thermix: the key bindings are read afresh (a few nodes).
    setlistener("/thermix", func { readKeyBindings(); }, 1, 2);
    setlistener("/devices/status/keyboard/event", onKey);
    logprint(3, "Thermix gliders add-on loaded from ", addon.basePath);
};
