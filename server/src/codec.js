'use strict';
// Value bytes: the msgpack subset that calls, streams, spawns and property tables are written in.
// The decoder checks a payload against that subset and hands back the positions of every value,
// so the room can relay or store the sender's own bytes without ever encoding them again. The
// writer builds the server's own payloads, splicing such stored bytes in unchanged.

const MAX_STRING_BYTES = 1024;
const MAX_TABLE_ENTRIES = 64;
const MAX_KEY_BYTES = 64;
const MAX_LIST_VALUES = 64;

const EXT_VEC3 = 1;
const EXT_QUAT = 2;
const EXT_PLAYER = 3;
const EXT_LENGTH = {
    [EXT_VEC3]: 12,
    [EXT_QUAT]: 16,
    [EXT_PLAYER]: 4
};

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

const utf8 = new TextDecoder('utf-8', {fatal: true});

class CodecError extends Error {}

function fail(reason) { throw new CodecError(reason); }

/** Reads the msgpack subset from one buffer; every read checks the bytes are there. */
class Reader {
    constructor(buf) {
        this.buf = buf;
        this.pos = 0;
    }

    need(n) {
        if (this.pos + n > this.buf.length) fail('truncated value');
    }

    u8() {
        this.need(1);
        return this.buf[this.pos++];
    }

    take(n) {
        this.need(n);
        const start = this.pos;
        this.pos += n;
        return start;
    }

    uint(bytes) {
        const at = this.take(bytes);
        switch (bytes) {
            case 1:
                return this.buf.readUInt8(at);
            case 2:
                return this.buf.readUInt16BE(at);
            default:
                return this.buf.readUInt32BE(at);
        }
    }

    /** The length that follows a str/bin/ext/array/map prefix of 1, 2 or 4 bytes. */
    length(bytes) { return this.uint(bytes); }

    string(len, maxBytes) {
        if (len > maxBytes) fail(`string over ${maxBytes} bytes`);
        const at = this.take(len);
        try {
            return utf8.decode(this.buf.subarray(at, at + len));
        } catch {
            return fail('string is not UTF-8');
        }
    }

    /** A string in any msgpack string form, or null when the next byte starts something else. */
    tryString(maxBytes) {
        this.need(1);
        const b = this.buf[this.pos];
        let len;
        if (b >= 0xa0 && b <= 0xbf) {
            this.pos += 1;
            len = b & 0x1f;
        } else if (b === 0xd9 || b === 0xda || b === 0xdb) {
            this.pos += 1;
            len = this.length(b === 0xd9 ? 1 : b === 0xda ? 2 : 4);
        } else {
            return null;
        }
        return this.string(len, maxBytes);
    }

    /** The entry count of an array (or null when the next byte is no array). */
    tryArray() {
        this.need(1);
        const b = this.buf[this.pos];
        if (b >= 0x90 && b <= 0x9f) {
            this.pos += 1;
            return b & 0x0f;
        }
        if (b === 0xdc || b === 0xdd) {
            this.pos += 1;
            return this.length(b === 0xdc ? 2 : 4);
        }
        return null;
    }

    tryMap() {
        this.need(1);
        const b = this.buf[this.pos];
        if (b >= 0x80 && b <= 0x8f) {
            this.pos += 1;
            return b & 0x0f;
        }
        if (b === 0xde || b === 0xdf) {
            this.pos += 1;
            return this.length(b === 0xde ? 2 : 4);
        }
        return null;
    }
}

function int32(value) {
    if (value < INT32_MIN || value > INT32_MAX) fail('integer outside 32 bits');
    return Number(value);
}

function extValue(r, type, len, start) {
    const expected = EXT_LENGTH[type];
    if (expected === undefined) fail(`extension type ${type} is no value`);
    if (len !== expected) fail(`extension type ${type} needs ${expected} bytes, got ${len}`);
    const at = r.take(len);
    const buf = r.buf;
    const end = r.pos;
    if (type === EXT_PLAYER) return {kind: 'player', value: buf.readInt32BE(at), start, end};
    const n = len / 4;
    const value = [];
    for (let i = 0; i < n; i++) value.push(buf.readFloatBE(at + i * 4));
    return {kind: type === EXT_VEC3 ? 'vec3' : 'quat', value, start, end};
}

/**
 * One value at the reader's position: `{kind, value, start, end}`, where start/end delimit its bytes.
 * A table (only where `allowTable`) carries `entries`, a Map from key to its value's item.
 */
function readValue(r, allowTable) {
    const start = r.pos;
    const b = r.u8();
    const item = (kind, value) => ({kind, value, start, end: r.pos});

    if (b <= 0x7f) return item('int', b);
    if (b >= 0xe0) return item('int', b - 0x100);
    if ((b >= 0xa0 && b <= 0xbf) || b === 0xd9 || b === 0xda || b === 0xdb) {
        r.pos = start;
        return item('string', r.tryString(MAX_STRING_BYTES));
    }
    if ((b >= 0x80 && b <= 0x8f) || b === 0xde || b === 0xdf) {
        if (!allowTable) fail('a table cannot hold a table');
        r.pos = start;
        return readTableAt(r);
    }
    if ((b >= 0x90 && b <= 0x9f) || b === 0xdc || b === 0xdd) fail('an array is no value');
    const buf = r.buf;
    switch (b) {
        case 0xc0:
            return item('nil', null);
        case 0xc2:
            return item('bool', false);
        case 0xc3:
            return item('bool', true);
        case 0xca:
            return item('float', buf.readFloatBE(r.take(4)));
        case 0xcb:
            return item('float', Math.fround(buf.readDoubleBE(r.take(8))));
        case 0xcc:
            return item('int', buf.readUInt8(r.take(1)));
        case 0xcd:
            return item('int', buf.readUInt16BE(r.take(2)));
        case 0xce:
            return item('int', int32(buf.readUInt32BE(r.take(4))));
        case 0xcf:
            return item('int', int32(buf.readBigUInt64BE(r.take(8))));
        case 0xd0:
            return item('int', buf.readInt8(r.take(1)));
        case 0xd1:
            return item('int', buf.readInt16BE(r.take(2)));
        case 0xd2:
            return item('int', buf.readInt32BE(r.take(4)));
        case 0xd3:
            return item('int', int32(buf.readBigInt64BE(r.take(8))));
        case 0xd4:
        case 0xd5:
        case 0xd6:
        case 0xd7:
        case 0xd8: {
            const len = 1 << (b - 0xd4);
            const type = buf.readInt8(r.take(1));
            return extValue(r, type, len, start);
        }
        case 0xc7:
        case 0xc8:
        case 0xc9: {
            const len = r.length(b === 0xc7 ? 1 : b === 0xc8 ? 2 : 4);
            const type = buf.readInt8(r.take(1));
            return extValue(r, type, len, start);
        }
        case 0xc4:
        case 0xc5:
        case 0xc6:
            return fail('binary data is no value');
        default:
            return fail(`byte 0x${b.toString(16)} starts no value`);
    }
}

function readTableAt(r) {
    const start = r.pos;
    const count = r.tryMap();
    if (count === null) fail('expected a table');
    if (count > MAX_TABLE_ENTRIES) fail(`table over ${MAX_TABLE_ENTRIES} entries`);
    const entries = new Map();
    for (let i = 0; i < count; i++) {
        const key = r.tryString(MAX_KEY_BYTES);
        if (key === null) fail('table keys must be strings');
        if (key.length === 0) fail('empty table key');
        if (entries.has(key)) fail(`key "${key}" appears twice`);
        entries.set(key, readValue(r, false));
    }
    return {kind: 'table', value: entries, entries, start, end: r.pos};
}

function readList(r) {
    const start = r.pos;
    const count = r.tryArray();
    if (count === null) fail('expected a value list');
    if (count > MAX_LIST_VALUES) fail(`value list over ${MAX_LIST_VALUES} values`);
    const values = [];
    for (let i = 0; i < count; i++) values.push(readValue(r, true));
    return {kind: 'list', value: values, start, end: r.pos};
}

function readInt(r, what) {
    const v = readValue(r, false);
    if (v.kind !== 'int') fail(`${what} must be an integer`);
    return v;
}

function readString(r, what, maxBytes) {
    const start = r.pos;
    const s = r.tryString(maxBytes);
    if (s === null) fail(`${what} must be a string`);
    return {kind: 'string', value: s, start, end: r.pos};
}

function readFixedArray(r, n, what) {
    const count = r.tryArray();
    if (count === null || count !== n) fail(`${what} must be an array of ${n}`);
}

function finish(r, result) {
    if (r.pos !== r.buf.length) fail(`${r.buf.length - r.pos} trailing bytes`);
    return result;
}

function asBuffer(bytes) {
    if (Buffer.isBuffer(bytes)) return bytes;
    if (bytes instanceof Uint8Array) return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    return fail('expected bytes');
}

/** One whole value (any kind, a table included); nothing may follow it. */
function decodeValue(bytes) {
    const r = new Reader(asBuffer(bytes));
    return finish(r, readValue(r, true));
}

/** A property table: Map key → item. */
function decodeTable(bytes) {
    const r = new Reader(asBuffer(bytes));
    return finish(r, readTableAt(r));
}

function decodeValueList(bytes) {
    const r = new Reader(asBuffer(bytes));
    return finish(r, readList(r));
}

/** `[id, prefab, vec3, quat]` */
function decodeSpawn(bytes) {
    const r = new Reader(asBuffer(bytes));
    readFixedArray(r, 4, 'a spawn');
    const id = readInt(r, 'the object id');
    const prefab = readString(r, 'the prefab', MAX_KEY_BYTES);
    const position = readValue(r, false);
    if (position.kind !== 'vec3') fail('the position must be a 3-vector');
    const rotation = readValue(r, false);
    if (rotation.kind !== 'quat') fail('the rotation must be a quaternion');
    return finish(r, {id: id.value, prefab: prefab.value, position, rotation});
}

/** `id` */
function decodeDestroy(bytes) {
    const r = new Reader(asBuffer(bytes));
    return finish(r, {id: readInt(r, 'the object id').value});
}

/** `[id, method, target, args]` */
function decodeRpc(bytes) {
    const r = new Reader(asBuffer(bytes));
    readFixedArray(r, 4, 'a call');
    const id = readInt(r, 'the object id');
    const method = readString(r, 'the method', MAX_KEY_BYTES);
    const target = readInt(r, 'the target');
    const args = readList(r);
    return finish(r, {id: id.value, method: method.value, target: target.value, args});
}

/** `[id, values]` */
function decodeStream(bytes) {
    const r = new Reader(asBuffer(bytes));
    readFixedArray(r, 2, 'a stream update');
    const id = readInt(r, 'the object id');
    const values = readList(r);
    return finish(r, {id: id.value, values});
}

/** A value as plain data for a room listing: vectors as arrays, player references as numbers. */
function toDisplay(item) {
    switch (item.kind) {
        case 'vec3':
        case 'quat':
            return item.value.slice();
        case 'table': {
            const out = {};
            for (const [k, v] of item.entries) out[k] = toDisplay(v);
            return out;
        }
        default:
            return item.value;
    }
}

/** Builds msgpack payloads from parts; `raw` splices value bytes in as they are. */
class Writer {
    constructor() { this.parts = []; }

    byte(...bytes) {
        this.parts.push(Buffer.from(bytes));
        return this;
    }

    int(n) {
        if (!Number.isInteger(n) || n < INT32_MIN || n > INT32_MAX)
            throw new RangeError(`not an int32: ${n}`);
        if (n >= 0 && n <= 0x7f) return this.byte(n);
        if (n < 0 && n >= -32) return this.byte(n & 0xff);
        let b;
        if (n >= 0) {
            if (n <= 0xff) return this.byte(0xcc, n);
            if (n <= 0xffff) {
                b = Buffer.alloc(3);
                b[0] = 0xcd;
                b.writeUInt16BE(n, 1);
            } else {
                b = Buffer.alloc(5);
                b[0] = 0xce;
                b.writeUInt32BE(n, 1);
            }
        } else if (n >= -128) {
            b = Buffer.alloc(2);
            b[0] = 0xd0;
            b.writeInt8(n, 1);
        } else if (n >= -32768) {
            b = Buffer.alloc(3);
            b[0] = 0xd1;
            b.writeInt16BE(n, 1);
        } else {
            b = Buffer.alloc(5);
            b[0] = 0xd2;
            b.writeInt32BE(n, 1);
        }
        this.parts.push(b);
        return this;
    }

    str(s) {
        const body = Buffer.from(s, 'utf8');
        const n = body.length;
        let head;
        if (n < 32)
            head = Buffer.from([0xa0 | n]);
        else if (n <= 0xff)
            head = Buffer.from([0xd9, n]);
        else if (n <= 0xffff) {
            head = Buffer.alloc(3);
            head[0] = 0xda;
            head.writeUInt16BE(n, 1);
        } else {
            head = Buffer.alloc(5);
            head[0] = 0xdb;
            head.writeUInt32BE(n, 1);
        }
        this.parts.push(head, body);
        return this;
    }

    header(small, base, n) {
        if (n < 16) return this.byte(small | n);
        const b = Buffer.alloc(n <= 0xffff ? 3 : 5);
        b[0] = n <= 0xffff ? base : base + 1;
        if (n <= 0xffff)
            b.writeUInt16BE(n, 1);
        else
            b.writeUInt32BE(n, 1);
        this.parts.push(b);
        return this;
    }

    array(n) { return this.header(0x90, 0xdc, n); }

    map(n) { return this.header(0x80, 0xde, n); }

    nil() { return this.byte(0xc0); }

    raw(bytes) {
        this.parts.push(bytes);
        return this;
    }

    /** A table from a Map of key → value bytes. */
    table(entries) {
        this.map(entries.size);
        for (const [k, v] of entries) this.str(k).raw(v);
        return this;
    }

    finish() { return Buffer.concat(this.parts); }
}

/**
 * The message type after Colyseus's one-byte code, at `offset`: a string (1–31 bytes or a
 * str8/16/32) or a little-endian number as Colyseus writes it. `{type, end}`, or null when the
 * frame ends before the type does.
 */
function readMessageType(buf, offset) {
    if (offset >= buf.length) return null;
    const b = buf[offset];
    const at = offset + 1;
    const need = (n) => at + n <= buf.length;
    let len;
    let body;
    if (b >= 0xa1 && b <= 0xbf) {
        len = b & 0x1f;
        body = at;
    } else if (b === 0xd9 || b === 0xda || b === 0xdb) {
        const w = b === 0xd9 ? 1 : b === 0xda ? 2 : 4;
        if (!need(w)) return null;
        len = w === 1 ? buf[at] : w === 2 ? buf.readUInt16LE(at) : buf.readUInt32LE(at);
        body = at + w;
    } else {
        const widths =
            {0xcc: 1, 0xcd: 2, 0xce: 4, 0xcf: 8, 0xd0: 1, 0xd1: 2, 0xd2: 4, 0xd3: 8, 0xca: 4, 0xcb: 8};
        if (b <= 0x7f || b >= 0xe0) return {type: b <= 0x7f ? b : b - 0x100, end: at};
        const w = widths[b];
        if (w === undefined || !need(w)) return null;
        const readers = {
            0xcc: () => buf.readUInt8(at),
            0xcd: () => buf.readUInt16LE(at),
            0xce: () => buf.readUInt32LE(at),
            0xcf: () => Number(buf.readBigUInt64LE(at)),
            0xd0: () => buf.readInt8(at),
            0xd1: () => buf.readInt16LE(at),
            0xd2: () => buf.readInt32LE(at),
            0xd3: () => Number(buf.readBigInt64LE(at)),
            0xca: () => buf.readFloatLE(at),
            0xcb: () => buf.readDoubleLE(at),
        };
        return {type: readers[b](), end: at + w};
    }
    if (body + len > buf.length) return null;
    return {type: buf.toString('utf8', body, body + len), end: body + len};
}

module.exports = {
    CodecError,
    MAX_STRING_BYTES,
    MAX_TABLE_ENTRIES,
    MAX_KEY_BYTES,
    MAX_LIST_VALUES,
    EXT_VEC3,
    EXT_QUAT,
    EXT_PLAYER,
    decodeValue,
    decodeTable,
    decodeValueList,
    decodeSpawn,
    decodeDestroy,
    decodeRpc,
    decodeStream,
    toDisplay,
    readMessageType,
    Writer,
};
