# SPDX-License-Identifier: GPL-3.0-or-later
# A real SMTP server (aiosmtpd) for the e-mail tests: 127.0.0.1 on a free
# port, STARTTLS or TLS from the first byte with the test's own certificate,
# AUTH LOGIN/PLAIN only inside TLS, a size limit, recipients it does not know,
# and on request a connection dropped once the message has arrived.
# Every message it accepts is saved as NNN.eml with NNN.json (the envelope)
# in the output folder. Prints "PORT <n>" when it listens; stops on SIGTERM
# or when its standard input closes.
import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--mode", choices=["starttls", "tls", "plain"], default="starttls")
    p.add_argument("--user", default="")
    p.add_argument("--password-file", default="")  # the password stays off the command line
    p.add_argument("--size-limit", type=int, default=10 * 1024 * 1024)
    p.add_argument("--known", action="append", default=[])  # recipients it accepts; none given: all
    p.add_argument("--drop-after-data", action="store_true")
    p.add_argument("--data-reply", default="")
    args = p.parse_args()

    password = b""
    if args.password_file:
        with open(args.password_file, "rb") as f:
            password = f.read()

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode() \
            and auth_data.password == password
        # Not handled here: aiosmtpd answers 535 itself.
        return AuthResult(success=ok, handled=False)

    class Handler:
        count = 0

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if args.known and address not in args.known:
                return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if args.drop_after_data:
                server.transport.abort()
                return "421 closing"
            if args.data_reply:
                return args.data_reply
            Handler.count += 1
            base = os.path.join(args.out, "%03d" % Handler.count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".json", "w") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                           "mail_options": envelope.mail_options, "login": session.authenticated}, f)
            return "250 2.0.0 Ok: queued"

    def factory():
        return SMTP(Handler(), hostname="fjordtest.local", data_size_limit=args.size_limit,
                    tls_context=context if args.mode == "starttls" else None,
                    require_starttls=args.mode == "starttls", auth_required=bool(args.user),
                    # With TLS from the first byte aiosmtpd does not know the
                    # line is encrypted; it is, so the login is offered.
                    auth_require_tls=args.mode == "starttls", authenticator=authenticator)

    async def run():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(factory, "127.0.0.1", 0,
                                          ssl=context if args.mode == "tls" else None)
        print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
        # Standard input closing (the test ended, however) stops the server.
        await loop.run_in_executor(None, sys.stdin.buffer.read)
        server.close()

    asyncio.run(run())


if __name__ == "__main__":
    main()
