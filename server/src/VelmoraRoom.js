'use strict';
// The game room: players with actor numbers, names and property tables; networked objects with
// their owners; remote calls (buffered ones replayed to later joiners) and state streams. The
// server decides who sent what: every relayed call and stream update carries the sender's actor
// number as the server knows it, and anything a client may not do is refused, logged and dropped.

const {Room, ServerError, matchMaker} = require('@colyseus/core');
const {unpack, C1} = require('@colyseus/msgpackr');
const codec = require('./codec');
const names = require('./names');
const {RateLimiter} = require('./limits');
const log = require('./log');

const ROOM_DATA = 13;
const ROOM_DATA_BYTES = 17;
const APPLICATION_ERROR = 4216;
const CLOSE_FLOODING = 4290;
const CLOSE_TOO_BIG = 1009;

const LIMITS = Object.freeze({
    maxShown: 16,
    maxPlayerKeys: 64,
    objectsPerActor: 64,
    idsPerActor: 1000,
    bufferedCallsPerRoom: 256,
    reconnectSeconds: 20,
    maxPayload: 16 * 1024,
});

const TARGET_ALL = 0;
const TARGET_ALL_BUFFERED = 1;
const TARGET_OTHERS = 2;

/** Room names held by rooms of this process, from onCreate on (before the listing is saved). */
const localRoomNames = new Set();

class Refusal extends Error {}

/** msgpackr reads the never-used byte 0xc1 as a marker object instead of failing. */
function holdsC1(value, depth = 0) {
    if (value === C1) return true;
    if (value === null || typeof value !== 'object' || depth > 32) return false;
    for (const key in value) {
        if (holdsC1(value[key], depth + 1)) return true;
    }
    return false;
}

function refuse(reason) { throw new Refusal(reason); }

function decodeOr(decode, bytes) {
    try {
        return decode(bytes);
    } catch (e) {
        if (e instanceof codec.CodecError) refuse(e.message);
        throw e;
    }
}

/** Checks a create request's options; throws the matchmaking error that refuses it. */
function checkCreate(opts) {
    const bad = (reason) => {
        throw new ServerError(APPLICATION_ERROR, reason);
    };
    const roomName = opts.roomName;
    const nameProblem = names.nameProblem(roomName);
    if (nameProblem) bad(`bad room name: ${nameProblem}`);
    const maxPlayers = opts.maxPlayers ?? 0;
    if (!Number.isInteger(maxPlayers) || maxPlayers < 0 || maxPlayers > 255)
        bad('maxPlayers must be a whole number from 0 to 255');
    const shown = opts.shown ?? [];
    if (!Array.isArray(shown)) bad('shown must be a list of property names');
    if (shown.length > LIMITS.maxShown) bad(`shown names more than ${LIMITS.maxShown} properties`);
    for (const key of shown) {
        if (typeof key !== 'string' || key.length === 0 || Buffer.byteLength(key) > codec.MAX_KEY_BYTES) {
            bad('shown names a property that is no valid key');
        }
    }
    const propertyEntries = new Map();
    if (opts.properties !== undefined && opts.properties !== null) {
        if (typeof opts.properties !== 'string') bad('properties must be base64 text');
        const bytes = Buffer.from(opts.properties, 'base64');
        if (bytes.toString('base64') !== opts.properties.replace(/\s/g, '')) bad('properties are not base64');
        let table;
        try {
            table = codec.decodeTable(bytes);
        } catch (e) {
            if (e instanceof codec.CodecError) bad(`bad properties: ${e.message}`);
            throw e;
        }
        for (const [key, item] of table.entries) {
            if (item.kind !== 'nil')
                propertyEntries.set(key, Buffer.from(bytes.subarray(item.start, item.end)));
        }
    }
    const playerProblem = names.nameProblem(opts.playerName);
    if (playerProblem) bad(`bad player name: ${playerProblem}`);
    return {roomName, maxPlayers, shown, propertyEntries};
}

async function nameInUse(roomType, roomName, exceptRoomId) {
    const listings = await matchMaker.query({name: roomType});
    return listings.some((l) => l.roomId !== exceptRoomId && l.metadata && l.metadata.roomName === roomName);
}

class VelmoraRoom extends Room {
    static nowMs() { return performance.now(); }

    async onCreate(options) {
        const opts = options && typeof options === 'object' ? options : {};
        // Settings come from the server, never from the client's create options.
        const settings = this.constructor.settings || {};
        this.rateOptions = settings.rate || {};
        this.reconnectSeconds = settings.reconnectSeconds ?? LIMITS.reconnectSeconds;
        const {roomName, maxPlayers, shown, propertyEntries} = checkCreate(opts);
        await this.claimName(roomName);
        try {
            await this.setUp(roomName, maxPlayers, shown, propertyEntries);
        } catch (e) {
            this.releaseName();
            throw e;
        }
    }

    async setUp(roomName, maxPlayers, shown, propertyEntries) {
        this.displayName = roomName;
        this.maxPlayers = maxPlayers;
        this.maxClients = maxPlayers === 0 ? Infinity : maxPlayers;
        this.properties = propertyEntries;  // key → value bytes
        this.shown = shown;
        this.nextActor = 1;
        this.players = new Map();  // sessionId → player
        this.objects = new Map();  // id → object
        this.buffered = [];        // {objectId, payload} in the order made
        this.refusals = 0;

        const shownValues = {};
        for (const key of shown) {
            const bytes = propertyEntries.get(key);
            if (bytes) shownValues[key] = codec.toDisplay(codec.decodeValue(bytes));
        }
        await this.setMetadata({roomName, shown: shownValues, maxPlayers});

        this.bytesHandler('p', (player, bytes) => this.onProperties(player, bytes));
        this.bytesHandler('o', (player, bytes) => this.onSpawn(player, bytes));
        this.bytesHandler('d', (player, bytes) => this.onDestroy(player, bytes));
        this.bytesHandler('r', (player, bytes) => this.onRpc(player, bytes));
        this.bytesHandler('s', (player, bytes) => this.onStream(player, bytes));
        this.onMessage(
            'name', (client, message) => this.guard(client, 'name', () => this.onName(client, message)));
        this.onMessage(
            '*', (client, type) => this.guard(client, String(type), () => refuse('unknown message type')));
        // The room has no synchronised state, so Colyseus's patch timer (20 a second per room) would
        // only cost time.
        this.patchRate = null;
        // Drops over the rate are answered at most once a second; this reports the rest.
        this.dropReports = setInterval(() => this.guardTimer(() => this.reportDrops(true)), 1000);
        log.info(`room ${this.roomId} "${roomName}" created (max players ${maxPlayers || 'unlimited'})`);
    }

    /** A room name is unique across every process that shares the matchmaker's driver. */
    async claimName(roomName) {
        const taken = () => new ServerError(APPLICATION_ERROR, `a room named "${roomName}" already exists`);
        if (localRoomNames.has(roomName)) throw taken();
        localRoomNames.add(roomName);
        this.claimedName = roomName;
        try {
            if (await nameInUse(this.roomName, roomName, this.roomId)) throw taken();
        } catch (e) {
            this.releaseName();
            throw e;
        }
    }

    releaseName() {
        if (this.claimedName !== undefined) localRoomNames.delete(this.claimedName);
        this.claimedName = undefined;
    }

    /**
     * Runs at matchmaking on the process that got the request, so that a bad player name fails
     * the join request itself, and a bad create fails with its own code even when the room would
     * have been placed on another process (whose refusal reaches us without its code).
     */
    static async onAuth(token, options, context) {
        const opts = options && typeof options === 'object' ? options : {};
        const method = /\/matchmake\/(\w+)\//.exec((context && context.req && context.req.url) || '');
        if (method && method[1] === 'create') {
            const {roomName} = checkCreate(opts);
            if (localRoomNames.has(roomName) || (await nameInUse('velmora', roomName))) {
                throw new ServerError(APPLICATION_ERROR, `a room named "${roomName}" already exists`);
            }
        }
        const problem = names.nameProblem(opts.playerName);
        if (problem) throw new ServerError(APPLICATION_ERROR, `bad player name: ${problem}`);
        return {playerName: opts.playerName};
    }

    onJoin(client, options) {
        const playerName = options && options.playerName;
        const problem = names.nameProblem(playerName);
        if (problem) throw new ServerError(APPLICATION_ERROR, `bad player name: ${problem}`);
        const actor = this.nextActor++;
        const player = {
            actor,
            name: playerName,
            properties: new Map(),
            objects: new Set(),
            client,
            limiter: new RateLimiter(this.rateOptions, VelmoraRoom.nowMs()),
            kicked: false,
        };
        this.players.set(client.sessionId, player);
        client.userData = {actor};
        this.watchSocket(client, player);
        this.sendWelcome(player);
        this.broadcastBytes('join', this.playerEntry(player).finish(), {except: client});
        log.info(`room ${this.roomId} actor ${actor} "${playerName}" joined`);
    }

    async onLeave(client, consented) {
        const player = this.players.get(client.sessionId);
        if (!player) return;
        if (!consented && !player.kicked && this.reconnectSeconds > 0) {
            log.info(
                `room ${this.roomId} actor ${player.actor} dropped; seat kept ${this.reconnectSeconds} s`);
            try {
                const again = await this.allowReconnection(client, this.reconnectSeconds);
                player.client = again;
                again.userData = {actor: player.actor};
                this.watchSocket(again, player);
                this.sendWelcome(player);
                log.info(`room ${this.roomId} actor ${player.actor} reconnected`);
                return;
            } catch {
                // The window closed: the player is gone for good.
            }
        }
        this.removePlayer(client.sessionId, player);
    }

    onDispose() {
        clearInterval(this.dropReports);
        this.releaseName();
        this.players?.clear();
        this.objects?.clear();
        if (this.buffered) this.buffered.length = 0;
        log.info(`room ${this.roomId} disposed`);
    }

    onUncaughtException(err, method) {
        if (err && err.cause instanceof ServerError) {
            // A create or join this room refused on purpose: one line, no stack.
            log.info(`room ${this.roomId} refused ${method}: ${err.cause.message}`);
            return;
        }
        log.error(`room ${this.roomId} uncaught in ${method}: ${err && err.stack ? err.stack : err}`);
    }

    /**
     * Every data frame passes here first: the rate is checked before anything is decoded, and a
     * frame Colyseus could not decode is refused instead of closing the socket.
     */
    _onMessage(client, buffer) {
        try {
            const code = buffer && buffer[0];
            if (code === ROOM_DATA || code === ROOM_DATA_BYTES) {
                this.holdWrites();
                const player = this.players.get(client.sessionId);
                if (!player || player.client !== client) return;
                const verdict = player.limiter.admit(VelmoraRoom.nowMs());
                if (verdict === 'kick') {
                    this.kick(player);
                    return;
                }
                if (verdict === 'drop') {
                    this.reportDrops(false, player);
                    return;
                }
                const head = codec.readMessageType(buffer, 1);
                if (!head) {
                    this.refuseFrom(player, '?', 'undecodable message type');
                    return;
                }
                if (code === ROOM_DATA && buffer.length > head.end) {
                    let decodable;
                    try {
                        decodable = !holdsC1(unpack(buffer.subarray(head.end)));
                    } catch {
                        decodable = false;
                    }
                    if (!decodable) {
                        this.refuseFrom(player, String(head.type), 'undecodable msgpack');
                        return;
                    }
                }
            }
            super._onMessage(client, buffer);
        } catch (e) {
            this.onUncaughtException(e, '_onMessage');
        }
    }

    /**
     * Holds this room's outgoing socket writes until the event loop has read everything that is
     * waiting: under load, each socket then gets the frames of many relays in one write instead
     * of one system call per frame, which is most of the server's work.
     */
    holdWrites() {
        if (this.heldSockets) return;
        const held = [];
        for (const client of this.clients) {
            const socket = client.ref && client.ref._socket;
            if (socket && typeof socket.cork === 'function' && !socket.destroyed) {
                socket.cork();
                held.push(socket);
            }
        }
        this.heldSockets = held;
        setImmediate(() => {
            this.heldSockets = null;
            for (const socket of held) socket.uncork();
        });
    }

    // --- handlers ------------------------------------------------------------------------------

    onName(client, message) {
        const player = this.players.get(client.sessionId);
        if (!message || typeof message !== 'object' || Array.isArray(message) ||
            message instanceof Uint8Array)
            refuse('expected {name}');
        const problem = names.nameProblem(message.name);
        if (problem) refuse(problem);
        player.name = message.name;
        this.broadcastBytes('name', new codec.Writer().array(2).int(player.actor).str(player.name).finish());
    }

    onProperties(player, bytes) {
        const table = decodeOr(codec.decodeTable, bytes);
        const next = new Map(player.properties);
        for (const [key, item] of table.entries) {
            if (item.kind === 'nil')
                next.delete(key);
            else
                next.set(key, Buffer.from(bytes.subarray(item.start, item.end)));
        }
        if (next.size > LIMITS.maxPlayerKeys)
            refuse(`the table would hold more than ${LIMITS.maxPlayerKeys} keys`);
        player.properties = next;
        this.broadcastBytes('p', new codec.Writer().int(player.actor).raw(bytes).finish());
    }

    onSpawn(player, bytes) {
        const spawn = decodeOr(codec.decodeSpawn, bytes);
        const low = player.actor * LIMITS.idsPerActor + 1;
        const high = player.actor * LIMITS.idsPerActor + LIMITS.idsPerActor - 1;
        if (spawn.id < low || spawn.id > high) refuse(`object id ${spawn.id} is outside ${low}..${high}`);
        if (this.objects.has(spawn.id)) refuse(`object ${spawn.id} already exists`);
        if (!names.isValidPrefab(spawn.prefab)) refuse('bad prefab name');
        if (player.objects.size >= LIMITS.objectsPerActor)
            refuse(`more than ${LIMITS.objectsPerActor} objects`);
        const object = {
            id: spawn.id,
            owner: player.actor,
            prefab: spawn.prefab,
            position: Buffer.from(bytes.subarray(spawn.position.start, spawn.position.end)),
            rotation: Buffer.from(bytes.subarray(spawn.rotation.start, spawn.rotation.end)),
        };
        this.objects.set(object.id, object);
        player.objects.add(object.id);
        this.broadcastBytes('o', this.objectEntry(object).finish());
    }

    onDestroy(player, bytes) {
        const {id} = decodeOr(codec.decodeDestroy, bytes);
        const object = this.objects.get(id);
        if (!object) refuse(`no object ${id}`);
        if (object.owner !== player.actor) refuse(`object ${id} belongs to actor ${object.owner}`);
        this.destroyObject(player, id);
    }

    onRpc(player, bytes) {
        const call = decodeOr(codec.decodeRpc, bytes);
        const object = this.objects.get(call.id);
        if (!object) refuse(`no object ${call.id}`);
        if (!names.isValidMethod(call.method)) refuse('bad method name');
        if (call.target !== TARGET_ALL && call.target !== TARGET_ALL_BUFFERED &&
            call.target !== TARGET_OTHERS) {
            refuse(`unknown target ${call.target}`);
        }
        const payload = new codec.Writer().int(player.actor).raw(bytes).finish();
        if (call.target === TARGET_ALL_BUFFERED) {
            if (object.owner !== player.actor)
                refuse(`only the owner of object ${call.id} may buffer calls on it`);
            if (this.buffered.length >= LIMITS.bufferedCallsPerRoom)
                refuse(`the room holds ${LIMITS.bufferedCallsPerRoom} buffered calls`);
            this.buffered.push({objectId: call.id, payload});
        }
        const options = call.target === TARGET_OTHERS ? {except: player.client} : undefined;
        this.broadcastBytes('r', payload, options);
    }

    onStream(player, bytes) {
        const update = decodeOr(codec.decodeStream, bytes);
        const object = this.objects.get(update.id);
        if (!object) refuse(`no object ${update.id}`);
        if (object.owner !== player.actor) refuse(`object ${update.id} belongs to actor ${object.owner}`);
        this.broadcastBytes(
            's', new codec.Writer().int(player.actor).raw(bytes).finish(), {except: player.client});
    }

    // --- helpers -------------------------------------------------------------------------------

    bytesHandler(type, handle) {
        this.onMessage(
            type,
            (client, message) => this.guard(
                client, type,
                (player) => {
                    if (!(message instanceof Uint8Array)) refuse('expected a bytes message');
                    handle(player, Buffer.from(message.buffer, message.byteOffset, message.byteLength));
                }),
        );
    }

    /** Runs a handler; a refusal is answered and logged, anything else goes to onUncaughtException. */
    guard(client, type, handle) {
        const player = this.players.get(client.sessionId);
        if (!player) return;
        try {
            handle(player);
        } catch (e) {
            if (e instanceof Refusal)
                this.refuseFrom(player, type, e.message);
            else
                this.onUncaughtException(e, `onMessage "${type}"`);
        }
    }

    guardTimer(run) {
        try {
            run();
        } catch (e) {
            this.onUncaughtException(e, 'the drop report');
        }
    }

    refuseFrom(player, type, reason, count = 1) {
        this.refusals += count;
        log.refusal(this.roomId, player.actor, type, reason, count);
        if (player.client) player.client.send('refused', {what: type, reason});
    }

    /** Answers drops over the rate with one "refused" a second at most (`all`: every player's). */
    reportDrops(all, only) {
        const now = VelmoraRoom.nowMs();
        const players = all ? [...this.players.values()] : [only];
        for (const player of players) {
            const n = player.limiter.takeReport(now);
            if (n > 0)
                this.refuseFrom(player, '*', `over ${player.limiter.options.rate} messages a second`, n);
        }
    }

    kick(player) {
        if (player.kicked) return;
        player.kicked = true;
        this.reportDrops(false, player);
        log.refusal(this.roomId, player.actor, '*', 'flooding: disconnected', 1);
        this.refusals += 1;
        player.client.leave(CLOSE_FLOODING, 'sending too fast');
    }

    /** Logs a frame over the size limit, which the transport answers by closing the socket. */
    watchSocket(client, player) {
        const ws = client.ref;
        if (!ws || typeof ws.on !== 'function') return;
        ws.on('error', (err) => {
            if (err && err.code === 'WS_ERR_UNSUPPORTED_MESSAGE_LENGTH') {
                this.refusals += 1;
                log.refusal(
                    this.roomId, player.actor, '?', `frame over ${LIMITS.maxPayload} bytes: disconnected`, 1);
            }
        });
    }

    playerEntry(player) {
        return new codec.Writer().array(3).int(player.actor).str(player.name).table(player.properties);
    }

    objectEntry(object) {
        return new codec.Writer()
            .array(5)
            .int(object.id)
            .int(object.owner)
            .str(object.prefab)
            .raw(object.position)
            .raw(object.rotation);
    }

    sendWelcome(player) {
        const w = new codec.Writer()
                      .array(7)
                      .int(player.actor)
                      .str(this.displayName)
                      .int(this.maxPlayers)
                      .table(this.properties);
        w.array(this.shown.length);
        for (const key of this.shown) w.str(key);
        w.array(this.players.size);
        for (const p of this.players.values()) w.raw(this.playerEntry(p).finish());
        w.array(this.objects.size);
        for (const o of this.objects.values()) w.raw(this.objectEntry(o).finish());
        const client = player.client;
        client.sendBytes('welcome', w.finish());
        for (const call of this.buffered) client.sendBytes('r', call.payload);
    }

    destroyObject(player, id) {
        this.objects.delete(id);
        player.objects.delete(id);
        this.buffered = this.buffered.filter((call) => call.objectId !== id);
        this.broadcastBytes('d', new codec.Writer().int(id).finish());
    }

    removePlayer(sessionId, player) {
        for (const id of [...player.objects]) this.destroyObject(player, id);
        this.players.delete(sessionId);
        player.client = null;
        this.broadcastBytes('leave', new codec.Writer().int(player.actor).finish());
        log.info(`room ${this.roomId} actor ${player.actor} left`);
    }
}

module.exports = {
    VelmoraRoom,
    LIMITS,
    CLOSE_FLOODING,
    localRoomNames
};
