#!/usr/bin/env bash
# Signs the two programs of the Windows download with the customer's own code-signing
# certificate (Authenticode, SHA-256), and checks each signature. The download stays unsigned
# unless this is run.
# Usage: scripts/sign-windows.sh CERT KEY [ZIP]
#   CERT  the certificate, PEM or DER (with its chain in one PEM file, if it has one)
#   KEY   its private key, PEM or DER; when the key is encrypted, ONDREL_SIGN_PASSWORD_FILE
#         names a file that holds its password (never given on the command line, where other
#         users could read it)
#   ZIP   the download to sign, replaced by the signed one (default: build-win/ondrel-*-win64.zip)
# ONDREL_SIGN_TIMESTAMP may name a time-stamp server (http://...), so that the signature stays
# valid after the certificate expires.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: scripts/sign-windows.sh CERT KEY [ZIP]" >&2
    exit 2
fi
cert=$(realpath "$1")
key=$(realpath "$2")
if [ $# -eq 3 ]; then
    zip=$(realpath "$3")
else
    zip=$(realpath build-win/ondrel-*-win64.zip)
fi
[ -f "$zip" ] || { echo "no download to sign: $zip" >&2; exit 1; }
if ! command -v osslsigncode >/dev/null; then
    [ "$(id -u)" -ne 0 ] && sudo=sudo || sudo=""
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq osslsigncode
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
password=()
[ -n "${ONDREL_SIGN_PASSWORD_FILE:-}" ] && password=(-readpass "$ONDREL_SIGN_PASSWORD_FILE")
timestamp=()
[ -n "${ONDREL_SIGN_TIMESTAMP:-}" ] && timestamp=(-ts "$ONDREL_SIGN_TIMESTAMP")
# What the signature is checked against: the certificate (and its chain), and the system's CAs,
# which a certificate from a public CA goes back to.
if grep -q "BEGIN CERTIFICATE" "$cert"; then
    cat "$cert" >"$work/trusted.pem"
else
    openssl x509 -inform DER -in "$cert" >"$work/trusted.pem"
fi
[ -f /etc/ssl/certs/ca-certificates.crt ] && cat /etc/ssl/certs/ca-certificates.crt >>"$work/trusted.pem"
signed=0
for program in ondrel.exe ondrel-convert.exe; do
    file="$work/unpacked/$program"
    [ -f "$file" ] || continue  # a download built without the window has no ondrel.exe
    osslsigncode sign -certs "$cert" -key "$key" "${password[@]}" "${timestamp[@]}" \
        -h sha256 -n "Ondrel" -i "https://ondrel.org" -in "$file" -out "$work/signed.exe" >/dev/null
    mv "$work/signed.exe" "$file"
    # The signature holds, and is made by this certificate.
    if ! osslsigncode verify -CAfile "$work/trusted.pem" -in "$file" >"$work/verify.txt" 2>&1; then
        cat "$work/verify.txt" >&2
        echo "$program: the signature does not verify" >&2
        exit 1
    fi
    echo "$program: signed and verified"
    signed=$((signed + 1))
done
[ "$signed" -gt 0 ] || { echo "$zip holds no program to sign" >&2; exit 1; }
(cd "$work/unpacked" && cmake -E tar cf "$work/signed.zip" --format=zip -- *)
mv "$work/signed.zip" "$zip"
echo "$zip: its programs are signed"
