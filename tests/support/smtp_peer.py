#!/usr/bin/python3
"""SMTP server for the mail tests, on 127.0.0.1 only.

Prints the port it listens on, then records every mail it receives as one JSON line in --out: the envelope,
the AUTH login used, the decoded From, To, subject, plain body and attachments, and the client's port (one
port for a run means one connection). Recipients that contain "refused" are refused. Ends when its standard
input closes or after --lifetime seconds, whichever comes first.
"""
import argparse
import base64
import json
import socket
import sys
import logging
import threading
from email import message_from_bytes, policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Recorder:
    def __init__(self, out, summary_only):
        self.out = out
        self.summary_only = summary_only
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "refused" in address:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        record = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "auth_login": login,
                  "client_port": session.peer[1], "size": len(envelope.content)}
        if not self.summary_only:
            message = message_from_bytes(envelope.content, policy=policy.default)
            body = message.get_body(("plain",))
            record.update({
                "from": str(message["from"]), "to": str(message["to"]), "subject": str(message["subject"]),
                "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
                "body_charset": body.get_content_charset() if body is not None else None,
                "attachments": [{"filename": part.get_filename(),
                                 "content": base64.b64encode(part.get_content()).decode()}
                                for part in message.iter_attachments()],
            })
        with self.lock:
            self.out.write(json.dumps(record) + "\n")
            self.out.flush()
        return "250 Message accepted"


def main():
    logging.getLogger("mail.log").setLevel(logging.ERROR)  # aiosmtpd warns about its own use of login_data
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--summary-only", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and args.user is not None and \
            auth_data.login.decode() == args.user and auth_data.password.decode() == (args.password or "")
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    with open(args.out, "a", encoding="utf-8") as out:
        port = free_port()
        controller = Controller(Recorder(out, args.summary_only), hostname="127.0.0.1", port=port,
                                authenticator=authenticator, auth_require_tls=False)
        controller.start()
        print(port, flush=True)
        waiter = threading.Thread(target=sys.stdin.read, daemon=True)
        waiter.start()
        waiter.join(args.lifetime)
        controller.stop()


if __name__ == "__main__":
    main()
