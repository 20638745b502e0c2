#!/usr/bin/env node
'use strict';
// Load benchmark of the room server: ROOMS rooms of PER_ROOM clients, every client streaming one
// object at HZ against one server process on loopback. The clients live in worker processes, so
// that the generator is not what gives out first. Each stream update carries its sender's
// monotonic clock (shared by every process of this machine), so each receiver measures the relay
// latency: send, server, delivery. Prints the clients held, messages per second, the latency
// percentiles and the server's CPU use.
//
//   node bench/room_load.js [--rooms 250] [--per-room 8] [--hz 10] [--seconds 20] [--workers 6]
//                           [--server-cpu 0] [--worker-cpus 1-6] [--server URL]
//
// Without --server it starts one (pinned with taskset to --server-cpu when taskset exists).

const {fork, spawn, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {createRequire} = require('node:module');

const serverDir = path.join(__dirname, '..', 'server');
const serverRequire = createRequire(path.join(serverDir, 'package.json'));
const codec = require(path.join(serverDir, 'src', 'codec.js'));

const BUCKET_US = 100;   // latency histogram resolution
const BUCKETS = 100000;  // up to 10 s

function parseArgs(argv) {
    const opts = {
        rooms: 250,
        perRoom: 8,
        hz: 10,
        seconds: 20,
        workers: 6,
        serverCpu: '0',
        workerCpus: '1-6',
        server: null
    };
    const names = {
        '--rooms': 'rooms',
        '--per-room': 'perRoom',
        '--hz': 'hz',
        '--seconds': 'seconds',
        '--workers': 'workers'
    };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (names[a])
            opts[names[a]] = Number(argv[++i]);
        else if (a === '--server-cpu')
            opts.serverCpu = argv[++i];
        else if (a === '--worker-cpus')
            opts.workerCpus = argv[++i];
        else if (a === '--server')
            opts.server = argv[++i];
        else if (a === '--worker')
            opts.worker = true;
        else
            throw new Error(`unknown option ${a}`);
    }
    for (const k of ['rooms', 'perRoom', 'hz', 'seconds', 'workers']) {
        if (!Number.isInteger(opts[k]) || opts[k] < 1)
            throw new Error(`--${k} must be a whole number above 0`);
    }
    return opts;
}

const nowUs = () => Number(process.hrtime.bigint() / 1000n);

// --- worker: the clients of some rooms --------------------------------------------------------

function runWorker() {
    const WebSocket = serverRequire('ws');
    const hist = new Uint32Array(BUCKETS);
    let received = 0;
    let sent = 0;
    let connected = 0;
    let failures = 0;
    const clients = [];
    let hz = 10;

    const typeFrame = (code, type) => Buffer.from([code, 0xa0 | type.length, ...Buffer.from(type)]);
    const S_HEAD = typeFrame(0x11, 's');
    const O_HEAD = typeFrame(0x11, 'o');
    const pose = Buffer.concat([
        Buffer.from([0xc7, 12, 1]),
        Buffer.alloc(12),
        Buffer.from([0xd8, 2]),
        Buffer.from([0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3f, 0x80, 0, 0]),
    ]);

    function onStream(buf) {
        // 11 a1 73 <actor> 92 <id> 93 <time> ...: read the sender's clock.
        try {
            let at = 3;
            const skipInt = () => {
                const b = buf[at];
                if (b <= 0x7f || b >= 0xe0)
                    at += 1;
                else
                    at += {0xcc: 2, 0xcd: 3, 0xce: 5, 0xd0: 2, 0xd1: 3, 0xd2: 5}[b];
            };
            skipInt();  // actor
            at += 1;    // 92
            skipInt();  // id
            at += 1;    // 93
            const b = buf[at];
            const t = b === 0xce ? buf.readUInt32BE(at + 1) :
                b === 0xcd       ? buf.readUInt16BE(at + 1) :
                b === 0xcc       ? buf[at + 1] :
                                   b;
            const lat = (((nowUs() % 2147483648) - t + 2147483648) % 2147483648) / BUCKET_US;
            hist[Math.min(BUCKETS - 1, Math.floor(lat))]++;
            received++;
        } catch {
            failures++;
        }
    }

    async function matchmake(base, method, arg, options) {
        const res = await fetch(
            `${base}/matchmake/${method}/${arg}`, {method: 'POST', body: JSON.stringify(options)});
        const body = await res.json();
        if (body.error) throw new Error(body.error);
        return body;
    }

    function connect(base, reservation) {
        return new Promise((resolve, reject) => {
            const {room, sessionId} = reservation;
            const ws = new WebSocket(
                `${base.replace(/^http/, 'ws')}/${room.processId}/${room.roomId}?sessionId=${sessionId}`);
            const client = {ws, actor: 0, open: false};
            ws.binaryType = 'nodebuffer';
            ws.on('message', (buf) => {
                const code = buf[0];
                if (code === 0x0a) {
                    ws.send(Buffer.from([0x0a]));
                } else if (code === 0x11 && buf[2] === 0x73 && buf[1] === 0xa1) {
                    onStream(buf);
                } else if (code === 0x11 && buf.toString('latin1', 2, 9) === 'welcome') {
                    client.actor = readActor(buf.subarray(9));
                    client.open = true;
                    connected++;
                    resolve(client);
                }
            });
            ws.on('close', () => {
                if (client.open) connected--;
                client.open = false;
            });
            ws.on('error', reject);
        });
    }

    // The welcome is an array whose first value is the actor.
    function readActor(buf) {
        let at = buf[0] >= 0x90 && buf[0] <= 0x9f ? 1 : 3;
        const b = buf[at];
        if (b <= 0x7f) return b;
        if (b === 0xcc) return buf[at + 1];
        if (b === 0xcd) return buf.readUInt16BE(at + 1);
        return buf.readUInt32BE(at + 1);
    }

    function startStreaming(client) {
        const id = client.actor * 1000 + 1;
        const idBytes = new codec.Writer().int(id).finish();
        client.ws.send(Buffer.concat(
            [O_HEAD, Buffer.from([0x94]), idBytes, new codec.Writer().str('Cat').finish(), pose]));
        const head = Buffer.concat([S_HEAD, Buffer.from([0x92]), idBytes, Buffer.from([0x93])]);
        const tick = () => {
            if (!client.open) return;
            const t = new codec.Writer().int(nowUs() % 2147483648).finish();
            client.ws.send(Buffer.concat([head, t, pose]));
            sent++;
        };
        setTimeout(() => {
            tick();
            client.timer = setInterval(tick, 1000 / hz);
        }, Math.random() * (1000 / hz));
    }

    process.on('message', async (msg) => {
        if (msg.cmd === 'start') {
            hz = msg.hz;
            const {base, rooms, perRoom} = msg;
            // Rooms join a few at a time so the ramp does not hit the server all at once.
            const queue = rooms.slice();
            const joinRoom = async (r) => {
                const first = await matchmake(
                    base, 'create', 'velmora', {roomName: `Load ${r}`, maxPlayers: 0, playerName: 'Bot 1'});
                const members = [await connect(base, first)];
                for (let i = 2; i <= perRoom; i++) {
                    const seat =
                        await matchmake(base, 'joinById', first.room.roomId, {playerName: `Bot ${i}`});
                    members.push(await connect(base, seat));
                }
                clients.push(...members);
                for (const c of members) startStreaming(c);
            };
            const lanes = Array.from({length: 8}, async () => {
                while (queue.length) {
                    const r = queue.shift();
                    try {
                        await joinRoom(r);
                    } catch (e) {
                        failures++;
                        process.send({cmd: 'log', text: `room ${r}: ${e.message}`});
                    }
                }
            });
            await Promise.all(lanes);
            process.send({cmd: 'ready', connected});
        } else if (msg.cmd === 'reset') {
            hist.fill(0);
            received = 0;
            sent = 0;
        } else if (msg.cmd === 'report') {
            process.send({cmd: 'report', connected, received, sent, failures, hist: Array.from(hist)});
        } else if (msg.cmd === 'stop') {
            for (const c of clients) {
                clearInterval(c.timer);
                c.open = false;
                try {
                    c.ws.send(Buffer.from([0x0c]));
                } catch {
                    // already closed
                }
            }
            setTimeout(() => process.exit(0), 500);
        }
    });
}

// --- parent: server, workers, figures ---------------------------------------------------------

function hasTaskset() { return spawnSync('taskset', ['--version']).status === 0; }

function expandCpus(list) {
    const cpus = [];
    for (const part of list.split(',')) {
        const [a, b] = part.split('-').map(Number);
        for (let c = a; c <= (b ?? a); c++) cpus.push(c);
    }
    return cpus;
}

function cpuSeconds(pid) {
    try {
        const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
        return (Number(fields[11]) + Number(fields[12])) / 100;  // utime + stime, in clock ticks of 1/100 s
    } catch {
        return NaN;
    }
}

function startServer(cpu) {
    const args = [path.join(serverDir, 'src', 'index.js'), '--port', '0', '--quiet'];
    const pinned = cpu !== '' && hasTaskset();
    const proc =
        pinned ? spawn('taskset', ['-c', cpu, process.execPath, ...args]) : spawn(process.execPath, args);
    return new Promise((resolve, reject) => {
        let out = '';
        proc.stdout.on('data', (d) => {
            out += d;
            const m = out.match(/listening on (http:\/\/\S+)/);
            if (m) resolve({proc, url: m[1], pinned});
        });
        proc.stderr.on('data', (d) => process.stderr.write(`server: ${d}`));
        proc.once('exit', (code) => reject(new Error(`server exited (${code})`)));
    });
}

function percentile(hist, total, q) {
    let acc = 0;
    const want = total * q;
    for (let i = 0; i < hist.length; i++) {
        acc += hist[i];
        if (acc >= want) return ((i + 0.5) * BUCKET_US) / 1000;
    }
    return Infinity;
}

async function runParent(opts) {
    const server =
        opts.server ? {url: opts.server, proc: null, pinned: false} : await startServer(opts.serverCpu);
    const total = opts.rooms * opts.perRoom;
    const workerCpus = hasTaskset() ? expandCpus(opts.workerCpus) : [];
    const workers = [];
    for (let w = 0; w < opts.workers; w++) {
        const child = fork(__filename, ['--worker'], {stdio: ['ignore', 'inherit', 'inherit', 'ipc']});
        if (workerCpus.length)
            spawnSync('taskset', ['-p', '-c', String(workerCpus[w % workerCpus.length]), String(child.pid)]);
        child.on('message', (m) => {
            if (m.cmd === 'log') process.stderr.write(`worker ${w}: ${m.text}\n`);
        });
        workers.push(child);
    }
    const ask = (child, cmd, reply, extra = {}) => new Promise((resolve) => {
        const on = (m) => {
            if (m.cmd === reply) {
                child.off('message', on);
                resolve(m);
            }
        };
        child.on('message', on);
        child.send({cmd, ...extra});
    });

    console.log(`room_load: ${opts.rooms} rooms x ${opts.perRoom} clients = ${total} clients streaming at ${
        opts.hz} Hz, ${opts.workers} load workers`);
    console.log(`server: ${server.url}${server.pinned ? `, pinned to CPU ${opts.serverCpu}` : ''}`);
    const rampStart = Date.now();
    const shares = workers.map(() => []);
    for (let r = 0; r < opts.rooms; r++) shares[r % workers.length].push(r);
    const ready = await Promise.all(workers.map(
        (w, i) => ask(
            w, 'start', 'ready', {base: server.url, rooms: shares[i], perRoom: opts.perRoom, hz: opts.hz})));
    const joined = ready.reduce((a, m) => a + m.connected, 0);
    console.log(`joined: ${joined}/${total} in ${((Date.now() - rampStart) / 1000).toFixed(1)} s`);

    // Settle, then measure over a clean window.
    await new Promise((r) => setTimeout(r, 2000));
    workers.forEach((w) => w.send({cmd: 'reset'}));
    const cpu0 = server.proc ? cpuSeconds(server.proc.pid) : NaN;
    const t0 = Date.now();
    let minHeld = Infinity;
    for (let s = 0; s < opts.seconds; s++) {
        await new Promise((r) => setTimeout(r, 1000));
        const reports = await Promise.all(workers.map((w) => ask(w, 'report', 'report')));
        minHeld = Math.min(minHeld, reports.reduce((a, m) => a + m.connected, 0));
    }
    const elapsed = (Date.now() - t0) / 1000;
    const cpu1 = server.proc ? cpuSeconds(server.proc.pid) : NaN;
    const reports = await Promise.all(workers.map((w) => ask(w, 'report', 'report')));
    const hist = new Float64Array(BUCKETS);
    let received = 0;
    let sent = 0;
    let held = 0;
    let failures = 0;
    for (const m of reports) {
        received += m.received;
        sent += m.sent;
        held += m.connected;
        failures += m.failures;
        for (let i = 0; i < BUCKETS; i++) hist[i] += m.hist[i];
    }
    const expectedOut = sent * (opts.perRoom - 1);
    console.log(`connected clients held: ${held}/${total} at the end, ${minHeld} at the lowest`);
    console.log(`messages per second: ${Math.round(sent / elapsed)} in, ${
        Math.round(received / elapsed)} out (relayed deliveries; ${
        ((100 * received) / Math.max(1, expectedOut)).toFixed(1)}% of those expected)`);
    console.log(`relay latency: p50 ${percentile(hist, received, 0.5).toFixed(2)} ms, p99 ${
        percentile(hist, received, 0.99).toFixed(2)} ms, p99.9 ${
        percentile(hist, received, 0.999).toFixed(2)} ms`);
    if (server.proc) console.log(`server CPU: ${((100 * (cpu1 - cpu0)) / elapsed).toFixed(0)}% of one core`);
    // Other work on the machine takes CPU from the server and the clients alike: say how much.
    const os = require('node:os');
    console.log(
        `machine: ${os.cpus().length} CPUs, load average ${os.loadavg()[0].toFixed(1)} over the last minute`);
    if (failures) console.log(`failures: ${failures}`);

    await Promise.all(workers.map((w) => new Promise((resolve) => {
                                      w.once('exit', resolve);
                                      w.send({cmd: 'stop'});
                                      setTimeout(() => w.kill('SIGKILL'), 5000).unref();
                                  })));
    if (server.proc) {
        server.proc.removeAllListeners('exit');
        await new Promise((resolve) => {
            server.proc.once('exit', resolve);
            server.proc.kill('SIGTERM');
            setTimeout(() => server.proc.kill('SIGKILL'), 8000).unref();
        });
    }
}

const opts = parseArgs(process.argv.slice(2));
if (opts.worker)
    runWorker();
else
    runParent(opts).catch((e) => {
        console.error(`room_load: ${e.message}`);
        process.exit(1);
    });
