# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Signs S3 PUT requests with botocore, an implementation independent of ours, for the signing tests.

Reads a JSON list of requests on stdin ({url, headers, body_hex, access_key, secret_key, region,
timestamp}) and writes a JSON list of {canonical_request, string_to_sign, authorization}. The timestamp
is fixed in the request context; botocore computes the payload hash from the body itself. Run it with
Debian's python3, where python3-botocore is installed.
"""
import json
import sys

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials


def sign(spec):
    request = AWSRequest(method="PUT", url=spec["url"], headers=dict(spec["headers"]),
                         data=bytes.fromhex(spec["body_hex"]))
    request.context["timestamp"] = spec["timestamp"]
    auth = S3SigV4Auth(Credentials(spec["access_key"], spec["secret_key"]), "s3", spec["region"])
    # add_auth() would stamp the current time over the fixed one; these are its steps without that.
    auth._modify_request_before_signing(request)
    canonical = auth.canonical_request(request)
    string_to_sign = auth.string_to_sign(request, canonical)
    auth._inject_signature_to_request(request, auth.signature(string_to_sign, request))
    return {
        "canonical_request": canonical,
        "string_to_sign": string_to_sign,
        "authorization": request.headers["Authorization"],
    }


if __name__ == "__main__":
    json.dump([sign(spec) for spec in json.load(sys.stdin)], sys.stdout)
