// The WebSocket to simhost, and what the page says about it. A connection
// lost while the run goes on (a restart of the network, the server closing
// a page that fell behind) is made again after RECONNECT_FIRST ms, then at
// intervals doubling up to RECONNECT_MAX ms. Once it closes the page says why in
// plain words: the run ended (and where its outputs were written) or the
// connection was lost. After a run that ended it tries only at the longest
// interval, and goes on as soon as a simhost answers on the address again.
const RECONNECT_FIRST = 500;
const RECONNECT_MAX = 8000;

export class Connection {
  // `receive(message)` gets every message; `opened()` is told of each new
  // connection, `closed()` of each loss.
  constructor(doc, { receive, opened, closed }) {
    this.doc = doc;
    this.receive = receive;
    this.opened = opened;
    this.closed = closed;
    this.socket = null;
    this.stopped = null;
    this.delay = RECONNECT_FIRST;
    this.reconnects = 0;  // tries to connect again, for the browser test
  }

  connect() {
    const socket = new WebSocket(`ws://${location.host}/ws`);
    this.socket = socket;
    socket.addEventListener("open", () => {
      this.delay = RECONNECT_FIRST;
      this.stopped = null;
      this.showEnded(null);
      this.opened();
    });
    socket.addEventListener("message", (event) => {
      const message = JSON.parse(event.data);
      if (message.type === "stopped") this.stopped = message;
      this.receive(message);
    });
    socket.addEventListener("close", () => {
      if (this.socket !== socket) return;
      this.closed();
      this.showEnded(this.stopped);
      const delay = this.stopped ? RECONNECT_MAX : this.delay;
      this.delay = Math.min(this.delay * 2, RECONNECT_MAX);
      setTimeout(() => { this.reconnects += 1; this.connect(); }, delay);
    });
  }

  get open() { return this.socket !== null && this.socket.readyState === WebSocket.OPEN; }

  send(text) { if (this.open) this.socket.send(text); }

  // The banner over the view: why the page stands still, or nothing.
  showEnded(stopped) {
    const banner = this.doc.getElementById("ended");
    if (this.open) { banner.hidden = true; return; }
    const lines = stopped
      ? [`The run ended (${stopped.reason}).`,
         stopped.outputs && stopped.outputs.length > 0
           ? `Its outputs were written to: ${stopped.outputs.join(", ")}` : "It was asked to write no outputs.",
         "This page connects again when simhost runs again on this address."]
      : ["The connection to simhost was lost: it stopped or cannot be reached.",
         `Trying again, every ${RECONNECT_MAX / 1000} s at the longest` +
           (this.reconnects > 0 ? ` (${this.reconnects} tries so far)…` : "…")];
    banner.replaceChildren(...lines.map((text) => Object.assign(this.doc.createElement("p"), { textContent: text })));
    banner.hidden = false;
  }
}
