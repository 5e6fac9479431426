// Flying from the keyboard and a gamepad (the browser's Gamepad API). The
// stick springs back to the centre when the keys are let go; the throttle
// stays where it was set. Keys the page does not use go to the host's key
// commands, as key chords ("Shift+G").
const STICK_RATE = 4.0;      // stick travel per second while a key is held
const THROTTLE_STEP = 0.05;  // per key press
const TRIM_STEP = 0.05;      // per key press, added to the stick's pitch
const THROTTLE_RATE = 0.5;   // per second, gamepad triggers
const SEND_INTERVAL = 1000 / 30;
const DEAD_ZONE = 0.12;

const PITCH_DOWN = new Set(["ArrowUp", "KeyW"]);
const PITCH_UP = new Set(["ArrowDown", "KeyS"]);
const BANK_LEFT = new Set(["ArrowLeft", "KeyA"]);
const BANK_RIGHT = new Set(["ArrowRight", "KeyD"]);
const THROTTLE_UP = new Set(["Equal", "NumpadAdd", "PageUp"]);
const THROTTLE_DOWN = new Set(["Minus", "NumpadSubtract", "PageDown"]);
const TRIM_UP = "BracketRight";
const TRIM_DOWN = "BracketLeft";
const CAMERAS = { Digit1: "chase", Digit2: "cockpit", Digit3: "tower", Digit4: "orbit", Digit5: "free" };

// What the page does with a key of its own (with or without Shift, Ctrl
// or Alt), or null for a key it leaves to the host's key commands.
export function pageUseOf(code) {
  if (code === "KeyW") return "nose down";
  if (code === "KeyS") return "nose up";
  if (code === "KeyA") return "bank left; Shift+A: autopilot";
  if (code === "KeyD") return "bank right";
  if (code === "KeyB") return "wheel brakes";
  if (code === "KeyP") return "pause";
  if (code === "Escape") return "closes the window, cancels";
  if (CAMERAS[code]) return `the ${CAMERAS[code]} camera`;
  return null;
}

// The host's name for a key code, or null for keys it has none for.
export function hostKeyName(code) {
  if (/^Key[A-Z]$/.test(code)) return code.slice(3);
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  if (/^F([1-9]|1[0-2])$/.test(code)) return code;
  // Escape stays the page's: it closes the host's windows.
  return { Space: "Space", Enter: "Enter", Tab: "Tab" }[code] || null;
}

export class Controls {
  constructor(target, { send, command, camera }) {
    this.send = send;
    this.command = command;
    this.camera = camera;
    this.held = new Set();
    this.stick = { pitch: 0, roll: 0 };
    this.throttle = 0;
    this.trim = 0;
    this.wheelBrakes = false;
    // Nothing is sent until the first state after a connection has told
    // the page the controls simhost holds: a page loaded or connected again
    // in flight takes the throttle over instead of closing it.
    this.adopted = false;
    this.lastSent = "";
    this.lastSentAt = 0;
    this.lastPoll = null;
    this.gamepadText = "No gamepad";
    target.addEventListener("keydown", (event) => this.keyDown(event));
    target.addEventListener("keyup", (event) => this.held.delete(event.code));
    target.addEventListener("blur", () => this.held.clear());
  }

  // A state from simhost: the first one after a connection sets the throttle.
  adopt(state) {
    if (this.adopted) return;
    this.adopted = true;
    this.throttle = state.tow.throttle;
    this.lastSent = JSON.stringify(this.message());
  }

  connectionLost() {
    this.adopted = false;
    this.held.clear();
  }

  message() {
    return {
      type: "controls",
      pitch: round(Math.max(-1, Math.min(1, this.stick.pitch + this.trim))),
      roll: round(this.stick.roll),
      throttle: round(this.throttle),
      wheel_brakes: this.wheelBrakes,
    };
  }

  // The flight starts again: the stick centred and the throttle closed, as
  // the host puts them, and sent again.
  startAgain() {
    this.stick = { pitch: 0, roll: 0 };
    this.throttle = 0;
    this.trim = 0;
    this.lastSent = "";
  }

  keyDown(event) {
    if (event.target && event.target.closest && event.target.closest(".host-window, #keys, dialog")) return;
    const code = event.code;
    const flying = PITCH_DOWN.has(code) || PITCH_UP.has(code) || BANK_LEFT.has(code) || BANK_RIGHT.has(code);
    if (code === "KeyA" && event.shiftKey) {
      event.preventDefault();
      if (!event.repeat) this.command("autopilot");
      return;
    }
    if (flying) {
      event.preventDefault();
      this.held.add(code);
      return;
    }
    if (THROTTLE_UP.has(code) || THROTTLE_DOWN.has(code)) {
      event.preventDefault();
      const step = THROTTLE_UP.has(code) ? THROTTLE_STEP : -THROTTLE_STEP;
      this.throttle = Math.min(1, Math.max(0, Math.round((this.throttle + step) * 100) / 100));
      return;
    }
    if (code === TRIM_UP || code === TRIM_DOWN) {
      event.preventDefault();
      const step = code === TRIM_UP ? TRIM_STEP : -TRIM_STEP;
      this.trim = Math.min(0.5, Math.max(-0.5, Math.round((this.trim + step) * 100) / 100));
      return;
    }
    if (code === "KeyB") { event.preventDefault(); this.held.add(code); return; }
    if (event.repeat) return;
    if (code === "KeyP") { event.preventDefault(); this.command("pause"); return; }
    if (CAMERAS[code]) { event.preventDefault(); this.camera(CAMERAS[code]); return; }
    const name = hostKeyName(code);
    if (!name) return;
    event.preventDefault();
    const modifiers = [event.shiftKey && "Shift", event.ctrlKey && "Ctrl", event.altKey && "Alt"].filter(Boolean);
    this.send({ type: "key", key: [...modifiers, name].join("+") });
  }

  // Called every animation frame: moves the stick, reads the gamepad, and
  // sends the controls when they changed.
  poll(now) {
    const seconds = this.lastPoll === null ? 0 : Math.min(0.1, (now - this.lastPoll) / 1000);
    this.lastPoll = now;
    const toward = (value, target) => value + Math.max(-STICK_RATE * seconds, Math.min(STICK_RATE * seconds, target - value));
    const any = (keys) => [...keys].some((key) => this.held.has(key));
    const pitchTarget = (any(PITCH_UP) ? 1 : 0) - (any(PITCH_DOWN) ? 1 : 0);
    const rollTarget = (any(BANK_RIGHT) ? 1 : 0) - (any(BANK_LEFT) ? 1 : 0);
    this.stick.pitch = toward(this.stick.pitch, pitchTarget);
    this.stick.roll = toward(this.stick.roll, rollTarget);
    this.wheelBrakes = this.held.has("KeyB");
    this.readGamepad(seconds);
    const message = this.message();
    const text = JSON.stringify(message);
    if (this.adopted && text !== this.lastSent && now - this.lastSentAt >= SEND_INTERVAL) {
      this.lastSent = text;
      this.lastSentAt = now;
      this.send(message);
    }
    const shown = document.getElementById("gamepad");
    if (shown.textContent !== this.gamepadText) shown.textContent = this.gamepadText;
  }

  readGamepad(seconds) {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter(Boolean) : [];
    if (pads.length === 0) { this.gamepadText = "No gamepad (connect one and press a button)"; return; }
    const pad = pads[0];
    const axis = (i) => (Math.abs(pad.axes[i] || 0) < DEAD_ZONE ? 0 : pad.axes[i]);
    const button = (i) => (pad.buttons[i] ? pad.buttons[i].value : 0);
    // Left stick: forward pushes the nose down, sideways banks.
    if (axis(0) !== 0 || axis(1) !== 0) {
      this.stick.roll = axis(0);
      this.stick.pitch = axis(1);
    }
    // Right trigger opens the throttle, left trigger closes it; A brakes.
    this.throttle = Math.min(1, Math.max(0, this.throttle + (button(7) - button(6)) * THROTTLE_RATE * seconds));
    if (button(0) > 0.5) this.wheelBrakes = true;
    this.gamepadText = `Gamepad: stick ${axis(0).toFixed(2)} ${axis(1).toFixed(2)}, triggers ` +
      `${button(6).toFixed(2)} ${button(7).toFixed(2)}, brakes ${button(0) > 0.5 ? "on" : "off"}`;
  }
}

function round(value) { return Math.round(value * 1000) / 1000; }
