#!/usr/bin/python3
"""Stands between the program and a print server: listens on a socket of its own and passes
each connection on to the server's, answering as the file MODE says at the time the connection
opens: "pass" as the server answers, "late" each answer 4.5 s late, "trickle" 64 bytes every
4 s, "refuse-document" with the answer to Send-Document (the page) turned into a server error.

Usage: cupsproxy.py LISTEN SERVER MODE. Prints "ready" once it listens."""

import os
import socket
import sys
import threading
import time

SEND_DOCUMENT = 0x0006
SERVER_ERROR = b"\x05\x00"


class Exchange:
    """The requests of one connection in order, each as its IPP operation (None for a GET)."""

    def __init__(self):
        self.operations = []
        self.lock = threading.Condition()


def header_end(data):
    at = data.find(b"\r\n\r\n")
    return -1 if at < 0 else at + 4


def client_to_server(client, server, exchange):
    pending = b""  # the start of a request whose operation is not known yet
    while True:
        data = client.recv(65536)
        if not data:
            server.shutdown(socket.SHUT_WR)
            return
        if pending is not None or data[:5] in (b"POST ", b"GET /"):
            pending = (pending or b"") + data
            end = header_end(pending)
            if end >= 0:
                head, body = pending[:end], pending[end:]
                operation = None
                if head.startswith(b"POST"):
                    if b"chunked" in head.lower():
                        body = body[body.find(b"\r\n") + 2:] if b"\r\n" in body else b""
                    operation = int.from_bytes(body[2:4], "big") if len(body) >= 4 else -1
                if operation != -1:
                    with exchange.lock:
                        exchange.operations.append(operation)
                        exchange.lock.notify_all()
                    pending = None
        server.sendall(data)


def server_to_client(server, client, exchange, mode):
    answered = 0
    response = b""  # the answer being read, up to its body's first bytes
    remaining = 0   # of the current answer's body
    while True:
        data = server.recv(65536)
        if not data:
            client.shutdown(socket.SHUT_WR)
            return
        if mode == "late" and remaining == 0 and not response:
            time.sleep(4.5)
        if mode == "refuse-document":
            out = b""
            buffer = response + data
            response = b""
            while buffer:
                if remaining:
                    take = buffer[:remaining]
                    remaining -= len(take)
                    out, buffer = out + take, buffer[len(take):]
                    continue
                end = header_end(buffer)
                if end < 0 or len(buffer) < end + 4:
                    response = buffer
                    break
                head = buffer[:end]
                if b" 100 " in head.split(b"\r\n")[0]:
                    out, buffer = out + head, buffer[end:]
                    continue
                length = 0
                for line in head.split(b"\r\n"):
                    if line.lower().startswith(b"content-length:"):
                        length = int(line.split(b":")[1])
                with exchange.lock:
                    exchange.lock.wait_for(lambda: len(exchange.operations) > answered)
                    operation = exchange.operations[answered]
                answered += 1
                body = buffer[end:]
                if operation == SEND_DOCUMENT and length >= 4:
                    body = body[:2] + SERVER_ERROR + body[4:]
                take = body[:length]
                remaining = length - len(take)
                out, buffer = out + head + take, body[len(take):]
            data = out
        if mode == "trickle":
            for at in range(0, len(data), 64):
                client.sendall(data[at:at + 64])
                time.sleep(4)
        else:
            client.sendall(data)


def serve(client, server_path, mode_path):
    with open(mode_path) as f:
        mode = f.read().strip()
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect(server_path)
    exchange = Exchange()
    for pump in (lambda: client_to_server(client, server, exchange),
                 lambda: server_to_client(server, client, exchange, mode)):
        threading.Thread(target=lambda p=pump: ignore_resets(p), daemon=True).start()


def ignore_resets(pump):
    try:
        pump()
    except OSError:
        pass


def main():
    listen_path, server_path, mode_path = sys.argv[1:4]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    os.chmod(listen_path, 0o777)
    listener.listen(64)
    print("ready", flush=True)
    while True:
        client, _ = listener.accept()
        serve(client, server_path, mode_path)


main()
