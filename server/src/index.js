#!/usr/bin/env node
'use strict';
// velmora-server [--host H] [--port N] [--redis HOST:PORT] [--public-address ADDR] [--quiet]

const {startServer} = require('./server');
const log = require('./log');

const USAGE =
    `usage: velmora-server [--host HOST] [--port N] [--redis HOST:PORT] [--public-address ADDR] [--quiet]
  --host            address to listen on (default 127.0.0.1)
  --port            port to listen on; 0 picks a free one (default 2567)
  --redis           a Redis server shared with other processes (presence and room listings)
  --public-address  host:port clients use to reach this process when matched by another one
  --quiet           print only the listening line, refusals and errors`;

function parseHostPort(text) {
    const at = text.lastIndexOf(':');
    const host = text.slice(0, at).replace(/^\[(.*)\]$/, '$1');
    const port = Number(text.slice(at + 1));
    if (at <= 0 || !Number.isInteger(port) || port < 1 || port > 65535) return null;
    return {host, port};
}

function parseArgs(argv) {
    const opts = {host: '127.0.0.1', port: 2567};
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
            return argv[++i];
        };
        switch (arg) {
            case '--host':
                opts.host = value();
                break;
            case '--port': {
                const port = Number(value());
                if (!Number.isInteger(port) || port < 0 || port > 65535)
                    throw new Error('--port must be 0 to 65535');
                opts.port = port;
                break;
            }
            case '--redis':
                opts.redis = parseHostPort(value());
                if (!opts.redis) throw new Error('--redis must be HOST:PORT');
                break;
            case '--public-address':
                opts.publicAddress = value();
                break;
            case '--quiet':
                opts.quiet = true;
                break;
            case '--help':
            case '-h':
                opts.help = true;
                break;
            default:
                throw new Error(`unknown option ${arg}`);
        }
    }
    return opts;
}

async function main() {
    let opts;
    try {
        opts = parseArgs(process.argv.slice(2));
    } catch (e) {
        process.stderr.write(`velmora-server: ${e.message}\n${USAGE}\n`);
        process.exit(2);
    }
    if (opts.help) {
        process.stdout.write(`${USAGE}\n`);
        return;
    }
    log.setQuiet(Boolean(opts.quiet));
    const running = await startServer(opts);
    const shown = running.host.includes(':') ? `[${running.host}]` : running.host;
    process.stdout.write(
        `velmora-server listening on http://${shown}:${running.port} (process ${running.processId})\n`);

    const shutdown = (why) => {
        log.info(`stopping (${why})`);
        // A shutdown that hangs (e.g. on an unreachable Redis) must not keep the process alive.
        setTimeout(() => process.exit(1), 5000).unref();
        running.stop().then(
            () => process.exit(0),
            (e) => {
                log.error(`shutdown: ${e && e.message}`);
                process.exit(1);
            },
        );
    };
    process.once('SIGTERM', () => shutdown('SIGTERM'));
    process.once('SIGINT', () => shutdown('SIGINT'));
    process.on('uncaughtException', (err) => {
        log.error(`uncaught: ${err && err.stack ? err.stack : err}`);
        shutdown('uncaught exception');
    });
}

main().catch((e) => {
    process.stderr.write(`velmora-server: ${e && e.stack ? e.stack : e}\n`);
    process.exit(1);
});
