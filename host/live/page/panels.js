// The host's own UI as the plug-in sees it (the menu bar with its check
// marks, the windows made from window files, the notice area, the key
// commands and their bindings) and the instruments. Everything is drawn
// from the state simhost sends; a click becomes a message to simhost.

function element(tag, properties = {}, children = []) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  for (const child of children) node.append(child);
  return node;
}

export class Panels {
  constructor(doc, send) {
    this.doc = doc;
    this.send = send;
    this.menusShown = "";
    this.windowsShown = "";
    this.keysShown = "";
    this.openMenu = null;
    this.rebinding = null;
    this.errorUntil = 0;
    doc.addEventListener("click", (event) => {
      if (!event.target.closest("#menu-bar")) this.closeMenus();
    });
    doc.addEventListener("keydown", (event) => this.rebindKey(event), true);
  }

  update(state) {
    this.showMenus(state.ui.menus);
    this.showWindows(state.ui.windows);
    this.showKeys(state.ui.keys);
    this.doc.getElementById("notice-area").textContent = state.ui.notice;
    this.showInstruments(state);
    this.showGliders(state.gliders);
  }

  showError(text) {
    const warning = this.doc.getElementById("warning");
    warning.textContent = text;
    this.errorUntil = performance.now() + 4000;
  }

  closeMenus() {
    this.openMenu = null;
    for (const menu of this.doc.querySelectorAll(".menu.open")) menu.classList.remove("open");
  }

  showMenus(menus) {
    const text = JSON.stringify(menus);
    if (text === this.menusShown) return;
    this.menusShown = text;
    const bar = this.doc.getElementById("menu-bar");
    bar.replaceChildren(...menus.map((menu) => {
      const items = menu.items.map((item) => element("li", {}, [element("button", {
        type: "button",
        textContent: item.title,
        className: item.checked ? "checked" : "",
        onclick: () => {
          this.closeMenus();
          this.send({ type: "menu", menu: menu.tag, item: item.tag });
        },
      })]));
      const node = element("div", { className: "menu" + (this.openMenu === menu.tag ? " open" : "") }, [
        element("button", {
          type: "button",
          textContent: menu.title,
          onclick: () => {
            const open = !node.classList.contains("open");
            this.closeMenus();
            if (open) { node.classList.add("open"); this.openMenu = menu.tag; }
          },
        }),
        element("ul", {}, items),
      ]);
      node.dataset.tag = menu.tag;
      return node;
    }));
  }

  showWindows(windows) {
    const text = JSON.stringify(windows);
    if (text === this.windowsShown) return;
    this.windowsShown = text;
    const area = this.doc.getElementById("windows");
    area.replaceChildren(...windows.map((window) => {
      const popups = window.popups.map((popup) => {
        const select = element("select", {}, popup.lines.map((line, index) =>
          element("option", { value: String(index), textContent: line, selected: index === popup.selected })));
        select.dataset.tag = popup.tag;
        select.addEventListener("change", () => this.send({
          type: "choose", window: window.tag, popup: popup.tag, line: popup.lines[Number(select.value)],
        }));
        return element("label", {}, [popup.label, select]);
      });
      const buttons = window.buttons.map((button) => element("button", {
        type: "button",
        textContent: button.label,
        onclick: () => this.send({ type: "press", window: window.tag, button: button.tag }),
      }));
      const node = element("div", { className: "host-window" }, [
        element("h3", { textContent: window.title }), ...popups, element("div", { className: "buttons" }, buttons),
      ]);
      node.dataset.tag = window.tag;
      return node;
    }));
  }

  showKeys(keys) {
    const text = JSON.stringify(keys) + this.rebinding;
    if (text === this.keysShown) return;
    this.keysShown = text;
    this.doc.querySelector("#keys tbody").replaceChildren(...keys.map((key) => element("tr", {}, [
      element("td", { textContent: key.label }),
      element("td", { textContent: this.rebinding === key.command ? "press a key…" : key.key || "(none)" }),
      element("td", {}, [element("button", {
        type: "button",
        textContent: "Rebind",
        onclick: () => { this.rebinding = key.command; this.keysShown = ""; },
      })]),
    ])));
  }

  // While a command waits for its new key, the next key chord binds it.
  rebindKey(event) {
    if (!this.rebinding || ["Shift", "Control", "Alt", "Meta"].includes(event.key)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const code = event.code;
    let name = null;
    if (/^Key[A-Z]$/.test(code)) name = code.slice(3);
    else if (/^Digit[0-9]$/.test(code)) name = code.slice(5);
    else if (/^F([1-9]|1[0-2])$/.test(code) || ["Space", "Enter", "Escape", "Tab"].includes(code)) name = code;
    if (name) {
      const modifiers = [event.shiftKey && "Shift", event.ctrlKey && "Ctrl", event.altKey && "Alt"].filter(Boolean);
      this.send({ type: "bind", command: this.rebinding, key: [...modifiers, name].join("+") });
    }
    this.rebinding = null;
    this.keysShown = "";
  }

  showInstruments(state) {
    const tow = state.tow;
    const set = (id, text) => { this.doc.getElementById(id).textContent = text; };
    set("airspeed", `${tow.airspeed_kt.toFixed(0)} kt`);
    set("altitude", `${(tow.altitude + this.fieldElevation(state)).toFixed(0)} ft`);
    set("height", `${tow.altitude.toFixed(0)} ft`);
    set("vario", `${tow.vertical_speed_fpm.toFixed(0)} ft/min`);
    set("heading", `${String(Math.round(tow.heading) % 360).padStart(3, "0")}°`);
    set("throttle", `${Math.round(tow.throttle * 100)} %${tow.wheel_brakes ? ", wheel brakes" : ""}`);
    set("brake", tow.brake.toFixed(2));
    set("flown-by", state.hand_flying ? "hand" : "autopilot");
    set("clock", `${state.time_of_day}${state.paused ? " paused" : ""}`);
    set("late", `speed ${state.speed}×, ${state.late_frames} late and ${state.dropped_frames} dropped frames`);
    this.doc.getElementById("pause").textContent = state.paused ? "Resume" : "Pause";
    if (performance.now() > this.errorUntil) set("warning", tow.stalled ? "STALL" : "");
  }

  fieldElevation() { return window.live && window.live.hello ? window.live.hello.airfield.elevation : 0; }

  showGliders(gliders) {
    const text = JSON.stringify(gliders.map((g) => [g.name, g.state, Math.round(g.altitude), Math.round(g.speed)]));
    if (text === this.glidersShown) return;
    this.glidersShown = text;
    this.doc.querySelector("#gliders tbody").replaceChildren(...gliders.map((glider) => element("tr", {}, [
      element("td", { textContent: glider.name || `#${glider.id}` }),
      element("td", { textContent: glider.state }),
      element("td", { textContent: `${glider.altitude.toFixed(0)} ft` }),
      element("td", { textContent: `${(glider.speed * 0.592484).toFixed(0)} kt` }),
    ])));
    const select = this.doc.getElementById("orbit-target");
    const wanted = ["tow", ...gliders.map((g) => String(g.id))].join(",");
    if (select.dataset.shown !== wanted) {
      select.dataset.shown = wanted;
      const current = select.value;
      select.replaceChildren(element("option", { value: "1", textContent: "Tow aircraft" }),
        ...gliders.map((g) => element("option", { value: String(g.id), textContent: g.name || `#${g.id}` })));
      if ([...select.options].some((o) => o.value === current)) select.value = current;
    }
  }
}
