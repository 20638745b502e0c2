'use strict';
// One line per event on stdout (errors on stderr), so that scripts and tests can read them.

function stamp() { return new Date().toISOString(); }

let quiet = false;

module.exports = {
    setQuiet(value) { quiet = value; },
    info(text) {
        if (!quiet) process.stdout.write(`${stamp()} ${text}\n`);
    },
    error(text) { process.stderr.write(`${stamp()} error: ${text}\n`); },
    /** Always printed: a refusal is what an operator looks for when a client misbehaves. */
    refusal(roomId, actor, type, reason, count) {
        const times = count > 1 ? ` x${count}` : '';
        process.stdout.write(`${stamp()} refused room=${roomId} actor=${actor} type=${
            JSON.stringify(String(type))} reason=${JSON.stringify(reason)}${times}\n`);
    },
};
