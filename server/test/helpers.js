'use strict';
// Test support: the server as a child process on a free loopback port, a raw WebSocket client
// that speaks Colyseus's framing by hand, and builders for value bytes.

const {spawn} = require('node:child_process');
const path = require('node:path');
const WebSocket = require('ws');
const {unpack, addExtension} = require('@colyseus/msgpackr');
const {Writer, readMessageType} = require('../src/codec');

// How the tests read the value extensions: vectors as arrays, player references as {actor}.
const floats = (buf) => Array.from({length: buf.length / 4}, (_, i) => buf.readFloatBE(i * 4));
addExtension({type: 1, unpack: floats});
addExtension({type: 2, unpack: floats});
addExtension({type: 3, unpack: (buf) => ({actor: buf.readInt32BE(0)})});

const SERVER = path.join(__dirname, '..', 'src', 'index.js');
const LISTENING = /^velmora-server listening on http:\/\/([^ ]+):(\d+) \(process ([^)]+)\)$/;

/** Resolves when `pred()` holds, checking on every event the `emitter` function reports; bounded. */
function waitUntil(pred, what, ms = 5000) {
    return new Promise((resolve, reject) => {
        const started = Date.now();
        const tick = () => {
            let value;
            try {
                value = pred();
            } catch (e) {
                reject(e);
                return;
            }
            if (value)
                resolve(value);
            else if (Date.now() - started > ms)
                reject(new Error(`timed out waiting for ${what}`));
            else
                setTimeout(tick, 5);
        };
        tick();
    });
}

/** Starts `node src/index.js --port 0 ...args`; resolves once it prints its listening line. */
function startServer(args = [], {env = {}} = {}) {
    const proc = spawn(process.execPath, [SERVER, '--port', '0', ...args], {
        stdio: ['ignore', 'pipe', 'pipe'],
        env: {...process.env, ...env},
    });
    const lines = [];
    const errors = [];
    let buffered = '';
    proc.stdout.setEncoding('utf8');
    proc.stdout.on('data', (chunk) => {
        buffered += chunk;
        let nl;
        while ((nl = buffered.indexOf('\n')) >= 0) {
            lines.push(buffered.slice(0, nl));
            buffered = buffered.slice(nl + 1);
        }
    });
    proc.stderr.setEncoding('utf8');
    proc.stderr.on('data', (chunk) => errors.push(chunk));
    const exited = new Promise((resolve) => proc.once('exit', (code, signal) => resolve({code, signal})));
    const server = {
        proc,
        lines,
        errors,
        exited,
        alive: () => proc.exitCode === null && proc.signalCode === null,
        /** Log lines of refusals, each counted with its `xN`. */
        refusals(filter = () => true) {
            let n = 0;
            for (const line of lines) {
                const m =
                    line.match(/ refused room=(\S+) actor=(\S+) type=("[^"]*") reason=(".*?")( x(\d+))?$/);
                if (m && filter({room: m[1], actor: m[2], type: JSON.parse(m[3]), reason: JSON.parse(m[4])}))
                    n += m[6] ? Number(m[6]) : 1;
            }
            return n;
        },
        async stop() {
            if (server.alive()) proc.kill('SIGTERM');
            const timer = setTimeout(() => proc.kill('SIGKILL'), 8000);
            const result = await exited;
            clearTimeout(timer);
            return result;
        },
    };
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
            proc.kill('SIGKILL');
            reject(new Error(`server did not start: ${errors.join('')}`));
        }, 10000);
        exited.then(() => {
            clearTimeout(timer);
            reject(new Error(`server exited early: ${errors.join('')}`));
        });
        waitUntil(() => lines.find((l) => LISTENING.test(l)), 'the listening line', 10000).then((line) => {
            clearTimeout(timer);
            const [, host, port, processId] = line.match(LISTENING);
            Object.assign(server, {host, port: Number(port), processId, url: `http://${host}:${port}`});
            resolve(server);
        }, reject);
    });
}

async function matchmake(baseUrl, method, arg, options = {}) {
    const res = await fetch(`${baseUrl}/matchmake/${method}/${arg}`, {
        method: 'POST',
        headers: {'Content-Type': 'application/json'},
        body: JSON.stringify(options),
    });
    return res.json();
}

/** A client that speaks the framing by hand, so tests can send what no library would. */
class RawClient {
    static async join(baseUrl, method, arg, options) {
        const reservation = await matchmake(baseUrl, method, arg, options);
        if (reservation.error) {
            const e = new Error(reservation.error);
            e.code = reservation.code;
            throw e;
        }
        const client = new RawClient();
        await client.connect(baseUrl, reservation);
        return client;
    }

    async connect(baseUrl, reservation, reconnectionToken) {
        this.reservation = reservation;
        this.roomId = reservation.room.roomId;
        this.sessionId = reservation.sessionId;
        this.messages = [];
        this.closed = null;
        const address = reservation.room.publicAddress ? `ws://${reservation.room.publicAddress}` :
                                                         baseUrl.replace(/^http/, 'ws');
        const query = `sessionId=${reservation.sessionId}${
            reconnectionToken ? `&reconnectionToken=${reconnectionToken}` : ''}`;
        this.ws =
            new WebSocket(`${address}/${reservation.room.processId}/${reservation.room.roomId}?${query}`);
        this.ws.binaryType = 'nodebuffer';
        this.ws.on('message', (data) => this.onFrame(data));
        this.ws.on('close', (code, reason) => {
            this.closed = {code, reason: reason.toString()};
        });
        this.ws.on('error', () => {});
        await waitUntil(() => this.token !== undefined || this.closed, 'JOIN_ROOM');
        if (this.closed) throw new Error(`closed while joining: ${this.closed.code} ${this.closed.reason}`);
        // The one-byte ack releases what the room queued.
        this.ws.send(Buffer.from([0x0a]));
        if (reservation.room.name === 'velmora') await this.next('welcome');
    }

    onFrame(buf) {
        const code = buf[0];
        if (code === 0x0a) {
            const n = buf[1];
            this.token = buf.toString('utf8', 2, 2 + n);
            this.token = this.token || '';
            return;
        }
        if (code === 0x0d || code === 0x11) {
            const head = readMessageType(buf, 1);
            const body = buf.subarray(head.end);
            const message = {type: head.type, bytes: code === 0x11};
            if (code === 0x11) {
                message.raw = Buffer.from(body);
                message.values = unpackAll(body);
            } else {
                message.value = body.length ? unpack(body) : undefined;
            }
            this.messages.push(message);
            return;
        }
        this.messages.push({type: `#${code}`, raw: Buffer.from(buf)});
    }

    of(type) { return this.messages.filter((m) => m.type === type); }

    /** The next message of `type` not yet taken by `next`. */
    async next(type, ms = 5000) {
        this.taken ??= new Set();
        const found = await waitUntil(
            () => this.messages.find((m) => m.type === type && !this.taken.has(m)), `a "${type}" message`,
            ms);
        this.taken.add(found);
        return found;
    }

    sendRaw(buf) { this.ws.send(buf); }

    sendBytes(type, bytes) { this.ws.send(Buffer.concat([typeBytes(0x11, type), bytes])); }

    sendData(type, value) {
        const {pack} = require('@colyseus/msgpackr');
        this.ws.send(
            Buffer.concat([typeBytes(0x0d, type), value === undefined ? Buffer.alloc(0) : pack(value)]));
    }

    /** Asks the server to answer once everything sent before has been handled. */
    async sync() {
        const before = this.of('refused').length;
        this.sendBytes('sync?', Buffer.alloc(0));
        await waitUntil(
            () => this.of('refused').slice(before).some((m) => m.value.what === 'sync?'), 'the sync answer');
    }

    leave() {
        if (this.ws.readyState === WebSocket.OPEN) this.ws.send(Buffer.from([0x0c]));
        return waitUntil(() => this.closed, 'the close');
    }

    drop() {
        this.ws.terminate();
        return waitUntil(() => this.closed, 'the close');
    }
}

function typeBytes(code, type) {
    const name = Buffer.from(type, 'utf8');
    return Buffer.concat([Buffer.from([code, 0xa0 | name.length]), name]);
}

/** Every msgpack value in a payload, back to back. */
function unpackAll(buf) {
    const {Unpackr} = require('@colyseus/msgpackr');
    const values = [];
    const u = new Unpackr({useRecords: false, mapsAsObjects: true});
    if (buf.length === 0) return values;
    u.unpackMultiple(buf, (v) => {
        values.push(v);
    });
    return values;
}

// --- value bytes ---------------------------------------------------------------------------

const V = {
    nil: () => Buffer.from([0xc0]),
    int: (n) => new Writer().int(n).finish(),
    str: (s) => new Writer().str(s).finish(),
    bool: (b) => Buffer.from([b ? 0xc3 : 0xc2]),
    f32: (x) => {
        const b = Buffer.alloc(5);
        b[0] = 0xca;
        b.writeFloatBE(x, 1);
        return b;
    },
    vec3: (x, y, z) => {
        const b = Buffer.alloc(15);
        b.set([0xc7, 12, 1]);
        [x, y, z].forEach((v, i) => b.writeFloatBE(v, 3 + i * 4));
        return b;
    },
    quat: (x, y, z, w) => {
        const b = Buffer.alloc(18);
        b.set([0xd8, 2]);
        [x, y, z, w].forEach((v, i) => b.writeFloatBE(v, 2 + i * 4));
        return b;
    },
    player: (actor) => {
        const b = Buffer.alloc(6);
        b.set([0xd6, 3]);
        b.writeInt32BE(actor, 2);
        return b;
    },
    /** `entries`: [key, value bytes] pairs. */
    table: (entries) => {
        const w = new Writer().map(entries.length);
        for (const [k, v] of entries) w.str(k).raw(v);
        return w.finish();
    },
    list: (values) => {
        const w = new Writer().array(values.length);
        for (const v of values) w.raw(v);
        return w.finish();
    },
    spawn: (id, prefab = 'Cat', pos = [0, 0, 0], rot = [0, 0, 0, 1]) =>
        new Writer().array(4).int(id).str(prefab).raw(V.vec3(...pos)).raw(V.quat(...rot)).finish(),
    rpc: (id, method, target, args = []) =>
        new Writer().array(4).int(id).str(method).int(target).raw(V.list(args)).finish(),
    stream: (id, values) => new Writer().array(2).int(id).raw(V.list(values)).finish(),
};

module.exports = {
    startServer,
    matchmake,
    RawClient,
    V,
    waitUntil,
    unpackAll,
    typeBytes
};
