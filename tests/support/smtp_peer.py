#!/usr/bin/python3
"""SMTP server for the mail tests, on 127.0.0.1 only.

Prints the port it listens on, then records every mail it receives as one JSON line in --out: the envelope,
the AUTH login used, the decoded From, To, subject, plain body and attachments, and the client's port (one
port for a run means one connection) and whether the mail came over TLS. With --tls-cert and --tls-key it
offers STARTTLS with that certificate; with --refuse-starttls as well it offers STARTTLS but answers it with
454. Every AUTH command is recorded in --auth-out with whether the connection was under TLS by then.
Recipients that contain "refused" are refused. Ends when its standard input closes or after --lifetime
seconds, whichever comes first.
"""
import argparse
import base64
import json
import socket
import ssl
import sys
import logging
import threading
from email import message_from_bytes, policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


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
                  "client_port": session.peer[1], "size": len(envelope.content),
                  "tls": server._tls_protocol is not None}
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


class Peer(SMTP):
    """The server side of one connection: records AUTH, and refuses STARTTLS when asked to."""
    auth_out = None
    refuse_starttls = False

    async def smtp_AUTH(self, arg):
        if self.auth_out is not None:
            with open(self.auth_out, "a", encoding="utf-8") as out:
                out.write(json.dumps({"tls": self._tls_protocol is not None}) + "\n")
        return await super().smtp_AUTH(arg)

    async def smtp_STARTTLS(self, arg):
        if self.refuse_starttls:
            await self.push("454 4.7.0 TLS not available due to temporary reason")
            return
        return await super().smtp_STARTTLS(arg)


class PeerController(Controller):
    def factory(self):
        return Peer(self.handler, **self.SMTP_kwargs)


def main():
    logging.getLogger("mail.log").setLevel(logging.ERROR)  # aiosmtpd warns about its own use of login_data
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--summary-only", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--auth-out")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--refuse-starttls", action="store_true")
    args = parser.parse_args()
    Peer.auth_out = args.auth_out
    Peer.refuse_starttls = args.refuse_starttls
    tls_context = None
    if args.tls_cert:
        logging.getLogger("mail.log").setLevel(logging.CRITICAL)  # a handshake the client refuses is expected
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args.tls_cert, args.tls_key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and args.user is not None and \
            auth_data.login.decode() == args.user and auth_data.password.decode() == (args.password or "")
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    with open(args.out, "a", encoding="utf-8") as out:
        port = free_port()
        controller = PeerController(Recorder(out, args.summary_only), hostname="127.0.0.1", port=port,
                                    authenticator=authenticator, auth_require_tls=False,
                                    tls_context=tls_context, require_starttls=False)
        controller.start()
        print(port, flush=True)
        waiter = threading.Thread(target=sys.stdin.read, daemon=True)
        waiter.start()
        waiter.join(args.lifetime)
        controller.stop()


if __name__ == "__main__":
    main()
