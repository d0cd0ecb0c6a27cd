// A game that sends two messages in one write, as a busy connection may
// deliver them: the client must answer both and end well at Finish.
// two_messages_game.js DIRECTORY PROGRAM ARGS... starts PROGRAM ARGS...
// HOST PORT TOKEN in DIRECTORY; status 0 when the client answered both and
// ended with 0 within ten seconds, 1 otherwise.
'use strict';

const { spawn } = require('child_process');
const net = require('net');

const [directory, program, ...args] = process.argv.slice(2);

function ints(...values) {
    const bytes = Buffer.alloc(4 * values.length);
    values.forEach((value, i) => bytes.writeInt32LE(value, 4 * i));
    return bytes;
}

// GetAction with an empty view: my id, map size, no fog, no properties, tick
// limit, pathfinding budget, current tick, no players, no entities; then no
// debug interface.
const getAction = Buffer.concat([ints(0, 1, 80), Buffer.from([0]), ints(0, 1000, 1000, 0, 0, 0), Buffer.from([0])]);
// ActionMessage with no entity actions.
const emptyAction = ints(1, 0);
const finish = ints(1);

let answers = Buffer.alloc(0);
const server = net.createServer((connection) => {
    let tokenSeen = false;
    connection.on('data', (data) => {
        if (!tokenSeen) {
            tokenSeen = true;
            connection.write(Buffer.concat([getAction, getAction]));
            return;
        }
        answers = Buffer.concat([answers, data]);
        if (answers.length >= 2 * emptyAction.length) connection.write(finish);
    });
    connection.on('error', () => {});
});

server.listen(0, '127.0.0.1', () => {
    const port = String(server.address().port);
    const client = spawn(program, [...args, '127.0.0.1', port, 'TOKEN'], { cwd: directory, stdio: 'inherit' });
    const timer = setTimeout(() => {
        console.error('the client still runs after ten seconds');
        client.kill('SIGKILL');
        process.exit(1);
    }, 10000);
    client.on('exit', (code) => {
        clearTimeout(timer);
        const expected = Buffer.concat([emptyAction, emptyAction]);
        if (!answers.equals(expected)) {
            console.error(`the client answered ${answers.toString('hex')}, not ${expected.toString('hex')}`);
        }
        process.exit(code === 0 && answers.equals(expected) ? 0 : 1);
    });
});
