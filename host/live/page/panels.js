// The host's own UI as the plug-in sees it (the menu bar with its check
// marks, the windows made from window files, the notice area, the key
// commands and their bindings) and the instruments. Everything is drawn
// from the state simhost sends; a click becomes a message to simhost.
import { hostKeyName, pageUseOf } from "/controls.js";
import { AttitudeIndicator } from "/attitude.js";

const KNOTS_PER_FOOT_PER_SECOND = 0.592484;
// Ground speed from the positions over at least this long; a step faster
// than the fastest flight is the object being put somewhere, not flown.
const GROUND_SPEED_SECONDS = 0.5;
const PLACED_FEET_PER_SECOND = 600;
const PAGE_NOTICE_MS = 8000;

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
    this.pageNoticeUntil = 0;
    this.glidersChosen = false;
    // Each window's popup lines as it came on the screen, for its Cancel.
    this.openedWith = new Map();
    this.windows = [];
    this.groundSpeeds = new Map();
    this.attitude = new AttitudeIndicator(doc.getElementById("attitude"));
    doc.addEventListener("click", (event) => {
      if (!event.target.closest("#menu-bar")) this.closeMenus();
    });
    doc.addEventListener("keydown", (event) => this.rebindKey(event) || this.escapeKey(event), true);
  }

  update(state) {
    this.showMenus(state.ui.menus);
    this.showWindows(state.ui.windows);
    this.showKeys(state.ui.keys);
    this.doc.getElementById("notice-area").textContent = state.ui.notice;
    this.showInstruments(state);
    this.showGliders(state.gliders, state.elapsed);
    this.showHint(state);
  }

  // The first steps, until the gliders are chosen.
  showHint(state) {
    if (state.gliders.length > 0) this.glidersChosen = true;
    const attach = state.ui.keys.find((key) => key.label === "Glider Attached");
    const text = this.glidersChosen ? "" : `Plugins → Gliders to choose gliders, ${attach && attach.key ? attach.key : "the attach key"} to hook one on`;
    const hint = this.doc.getElementById("hint");
    if (hint.textContent !== text) hint.textContent = text;
    hint.hidden = text === "";
  }

  // A notice of the page's own (not the plug-in's), for a few seconds.
  showPageNotice(text) {
    this.doc.getElementById("page-notice").textContent = text;
    this.pageNoticeUntil = performance.now() + PAGE_NOTICE_MS;
  }

  // Escape cancels the window on top, or the menu that is open.
  escapeKey(event) {
    if (event.code !== "Escape" || this.doc.querySelector("dialog[open]")) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (this.windows.length > 0) this.cancelWindow(this.windows[this.windows.length - 1]);
    this.closeMenus();
  }

  // The host's Cancel: the popups back to their lines as the window came,
  // and the window off the screen, without the plug-in's OK.
  cancelWindow(window) {
    const opened = this.openedWith.get(window.tag) || new Map();
    for (const popup of window.popups) {
      const line = opened.get(popup.tag);
      if (line !== undefined && line !== popup.lines[popup.selected]) {
        this.send({ type: "choose", window: window.tag, popup: popup.tag, line });
      }
    }
    this.send({ type: "close", window: window.tag });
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
    this.windows = windows;
    for (const tag of this.openedWith.keys()) {
      if (!windows.some((window) => window.tag === tag)) this.openedWith.delete(tag);
    }
    for (const window of windows) {
      if (!this.openedWith.has(window.tag)) {
        this.openedWith.set(window.tag, new Map(window.popups.map((popup) => [popup.tag, popup.lines[popup.selected]])));
      }
    }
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
      buttons.push(element("button", {
        type: "button", textContent: "Cancel", className: "cancel", title: "Escape",
        onclick: () => this.cancelWindow(window),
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
    const byKey = new Map();
    for (const key of keys.filter((k) => k.key)) byKey.set(key.key, [...(byKey.get(key.key) || []), key.label]);
    const shared = [...byKey].filter(([, labels]) => labels.length > 1);
    this.doc.getElementById("keys-warning").textContent = shared.map(([key, labels]) =>
      `${key} is the key of both ${labels.join(" and ")}: the plug-in cannot tell them apart.`).join(" ");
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

  // While a command waits for its new key, the next key chord binds it; a
  // key the page keeps for itself is refused (Escape gives up). True when
  // the key was taken here.
  rebindKey(event) {
    if (!this.rebinding) return false;
    if (["Shift", "Control", "Alt", "Meta"].includes(event.key)) return true;
    event.preventDefault();
    event.stopImmediatePropagation();
    const code = event.code;
    const kept = pageUseOf(code);
    if (kept && code !== "Escape") {
      this.showError(`${hostKeyName(code)} is the page's own key (${kept}): choose another`);
      return true;
    }
    const name = hostKeyName(code);
    if (name) {
      const modifiers = [event.shiftKey && "Shift", event.ctrlKey && "Ctrl", event.altKey && "Alt"].filter(Boolean);
      this.send({ type: "bind", command: this.rebinding, key: [...modifiers, name].join("+") });
    } else if (code !== "Escape") {
      this.showError(`${event.key} cannot be bound: letters, digits, F1–F12, Space, Enter and Tab can`);
      return true;
    }
    this.rebinding = null;
    this.keysShown = "";
    return true;
  }

  showInstruments(state) {
    const tow = state.tow;
    const set = (id, text) => { this.doc.getElementById(id).textContent = text; };
    set("airspeed", `${tow.airspeed_kt.toFixed(0)} kt`);
    set("altitude", `${(tow.altitude + this.fieldElevation(state)).toFixed(0)} ft`);
    set("height", `${tow.altitude.toFixed(0)} ft`);
    set("vario", `${tow.vertical_speed_fpm.toFixed(0)} ft/min`);
    set("heading", `${String(Math.round(tow.heading) % 360).padStart(3, "0")}°`);
    set("trim", this.trimText());
    this.attitude.draw(tow.pitch, tow.bank);
    set("throttle", `${Math.round(tow.throttle * 100)} %${tow.wheel_brakes ? ", wheel brakes" : ""}`);
    set("brake", tow.brake.toFixed(2));
    set("flown-by", state.hand_flying ? "hand" : "autopilot");
    const autopilot = this.doc.getElementById("autopilot");
    autopilot.textContent = state.hand_flying ? "Autopilot off (Shift+A)" : "Autopilot ON (Shift+A)";
    autopilot.setAttribute("aria-pressed", String(!state.hand_flying));
    if (performance.now() > this.pageNoticeUntil) set("page-notice", "");
    set("clock", `${state.time_of_day}${state.paused ? " paused" : ""}`);
    set("late", `speed ${state.speed}×, ${state.late_frames} late and ${state.dropped_frames} dropped frames`);
    this.doc.getElementById("pause").textContent = state.paused ? "Resume" : "Pause";
    const speed = this.doc.getElementById("speed");
    if (speed.value !== String(state.speed) && this.doc.activeElement !== speed) speed.value = String(state.speed);
    if (performance.now() > this.errorUntil) set("warning", tow.stalled ? "STALL" : "");
  }

  trimText() {
    const trim = window.live && window.live.controls ? window.live.controls.trim : 0;
    if (trim === 0) return "neutral";
    return `${Math.round(Math.abs(trim) * 100)} % nose ${trim > 0 ? "up" : "down"}`;
  }

  fieldElevation() { return window.live && window.live.hello ? window.live.hello.airfield.elevation : 0; }

  // Speed over the ground from the positions, as the replay shows it: a
  // glider on tow has no airspeed of its own (the host moves it with the
  // tow aircraft), yet it moves.
  groundSpeedOf(glider, elapsed) {
    let track = this.groundSpeeds.get(glider.id);
    if (!track || elapsed < track.elapsed) {
      track = { at: glider.at, elapsed, speed: 0 };
      this.groundSpeeds.set(glider.id, track);
    }
    const seconds = elapsed - track.elapsed;
    if (seconds >= GROUND_SPEED_SECONDS) {
      const speed = Math.hypot(glider.at[0] - track.at[0], glider.at[1] - track.at[1]) / seconds;
      if (speed < PLACED_FEET_PER_SECOND) track.speed = speed;
      Object.assign(track, { at: glider.at, elapsed });
    }
    return track.speed;
  }

  showGliders(gliders, elapsed) {
    const knots = (feetPerSecond) => `${(feetPerSecond * KNOTS_PER_FOOT_PER_SECOND).toFixed(0)} kt`;
    const rows = gliders.map((g) => [g.name || `#${g.id}`, g.state, `${g.altitude.toFixed(0)} ft`,
      g.state === "on tow" ? "–" : knots(g.speed), knots(this.groundSpeedOf(g, elapsed))]);
    for (const id of this.groundSpeeds.keys()) {
      if (!gliders.some((g) => g.id === id)) this.groundSpeeds.delete(id);
    }
    const text = JSON.stringify(rows);
    if (text === this.glidersShown) return;
    this.glidersShown = text;
    this.doc.querySelector("#gliders tbody").replaceChildren(...rows.map((cells) =>
      element("tr", {}, cells.map((cell) => element("td", { textContent: cell })))));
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
