// The live page: one WebSocket to simhost, the 3D view, the map, the
// instruments and the host's own UI, all drawn from the messages simhost
// sends; the user's input goes back as messages (see host/README.md).
import { Scene3D } from "/scene.js";
import { MapInset } from "/map.js";
import { Panels } from "/panels.js";
import { Controls } from "/controls.js";
import { Connection } from "/connection.js";
import { TouchdownWatch } from "/touchdown.js";

const VERSION = 1;

const live = {
  hello: null,
  state: null,
  connected: false,
  control: false,
  stopped: null,
  errors: [],
  send(message) { connection.send(JSON.stringify({ ...message, version: VERSION })); },
};
window.live = live;

let scene = null;
let map = null;
const panels = new Panels(document, (message) => live.send(message));
const controls = new Controls(window, {
  send: (message) => {
    if (message.type === "key") explainKey(message.key);
    live.send(message);
  },
  command: (name) => runCommand(name),
  camera: (name) => setCamera(name),
});

live.controls = controls;
const touchdowns = new TouchdownWatch();

function announceTouchdown(tow) {
  const touchdown = touchdowns.see(tow);
  if (touchdown) panels.showPageNotice(touchdown);
}

// What the plug-in does with a hook-on or a release that a pilot may not
// expect, told in a notice of the host's own before it happens.
const ATTACH_LABEL = "Glider Attached";
const DETACH_LABEL = "Glider Detached";
function explainKey(key) {
  const state = live.state;
  if (!state) return;
  const command = state.ui.keys.find((k) => k.key === key);
  if (!command) return;
  if (command.label === ATTACH_LABEL && !state.tow.on_ground) {
    panels.showPageNotice("In the air, the glider joins the rope at once");
  } else if (command.label === DETACH_LABEL && state.tow.on_ground && state.gliders.some((g) => g.state === "on tow")) {
    panels.showPageNotice("On the ground: the release takes effect once the glider is airborne");
  }
}

function runCommand(name) {
  if (name === "pause") live.send({ type: "sim", command: live.state && live.state.paused ? "resume" : "pause" });
  else live.send({ type: "sim", command: name });
}

function setCamera(name) {
  document.getElementById("camera").value = name;
  if (scene) scene.setCamera(name);
}

function receive(message) {
  switch (message.type) {
    case "hello":
      // simhost again after a loss: another run starts the page afresh.
      if (live.hello && JSON.stringify(live.hello) !== JSON.stringify(message.world)) { location.reload(); return; }
      live.control = message.control;
      // After a reconnection the world is the same: the view stays.
      if (!live.hello) {
        live.hello = message.world;
        scene = new Scene3D(document.getElementById("view"), message.world);
        map = new MapInset(document.getElementById("map"), message.world);
        scene.setCamera(document.getElementById("camera").value);
      }
      showConnection();
      break;
    case "control":
      live.control = message.control;
      showConnection();
      break;
    case "state":
      // The clock only goes back when the flight starts again (Reset).
      if (live.state && message.frame < live.state.frame) {
        if (map) map.startAgain();
        touchdowns.forget();
      }
      live.state = message;
      controls.adopt(message);
      announceTouchdown(message.tow);
      if (scene) scene.update(message);
      break;
    case "error":
      live.errors.push(message);
      panels.showError(`${message.code}: ${message.detail}`);
      break;
    case "stopped":
      live.stopped = message;
      break;
    default:
      break;
  }
}

function showConnection() {
  document.getElementById("connection").textContent =
    `${live.hello.scenario} at ${live.hello.airfield.ident}` + (live.control ? "" : " (watching: another page flies)");
}

document.getElementById("pause").addEventListener("click", () => runCommand("pause"));
document.getElementById("speed").addEventListener("change", (event) =>
  live.send({ type: "sim", command: "speed", speed: Number(event.target.value) }));
// Reset discards the flight's recording: asked first.
const resetDialog = document.getElementById("reset-dialog");
document.getElementById("reset").addEventListener("click", () => {
  resetDialog.returnValue = "";
  resetDialog.showModal();
});
resetDialog.addEventListener("close", () => {
  if (resetDialog.returnValue !== "reset") return;
  runCommand("reset");
  controls.startAgain();
});
document.getElementById("fleet-reset").addEventListener("click", () => runCommand("fleet_reset"));
document.getElementById("autopilot").addEventListener("click", () => runCommand("autopilot"));
document.getElementById("stop").addEventListener("click", () => runCommand("stop"));
document.getElementById("camera").addEventListener("change", (event) => setCamera(event.target.value));
document.getElementById("orbit-target").addEventListener("change", (event) => {
  if (scene) scene.setOrbitTarget(Number(event.target.value));
});
for (const element of document.querySelectorAll("#sim-bar button, #sim-bar select")) {
  // Keys fly the aircraft, not the focused control.
  element.addEventListener("keydown", (event) => event.preventDefault());
}

// Frame times, for the browser test and the frame-rate figure.
live.frameTimes = [];
// The panels and the map are text and lines: ten times a second is enough.
const PANEL_INTERVAL = 100;
let panelsDrawn = 0;
let panelsState = null;
function animate(now) {
  live.frameTimes.push(now);
  if (live.frameTimes.length > 600) live.frameTimes.shift();
  const workStarted = performance.now();
  controls.poll(now);
  if (live.state && live.state !== panelsState && now - panelsDrawn >= PANEL_INTERVAL) {
    panelsState = live.state;
    panelsDrawn = now;
    panels.update(live.state);
    if (map) map.update(live.state);
  }
  if (scene) scene.render(now, performance.now() - workStarted);
  requestAnimationFrame(animate);
}
requestAnimationFrame(animate);
live.scene = () => scene;
live.map = () => map;
const connection = new Connection(document, {
  receive,
  opened: () => { live.connected = true; live.stopped = null; touchdowns.forget(); },
  closed: () => {
    live.connected = false;
    controls.connectionLost();
    document.getElementById("connection").textContent = "not connected";
  },
});
// What the browser test reads and does: the socket, the tries to connect again.
live.socket = () => connection.socket;
Object.defineProperty(live, "reconnects", { get: () => connection.reconnects });
connection.connect();
