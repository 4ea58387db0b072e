#!/usr/bin/python3
"""Gives an MSI built by wixl a package code and dates that follow from what
it holds, in place of the random code and the build's time wixl writes, so
that two builds of the same files give the same bytes.

Windows Installer takes two packages with one package code for the same
package: two packages that differ in anything must never share one. So the
code is a name-based UUID (version 5) in the product's namespace, its upgrade
code, of the SHA-256 of the whole package as it is with a nil package code
and the source date: the product code, the version, every table and every
file packed all count. Both dates (created, last saved) are the source date.

    packaging/windows/stamp-msi.py MSI SOURCE_DATE_EPOCH UPGRADE_CODE

Prints the package code. Uses libmsi, the library wixl builds with, through
its GObject bindings (Debian's gir1.2-libmsi-1.0 and python3-gi).
"""
import hashlib
import sys
import uuid

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# A FILETIME counts 100 ns from 1601-01-01 UTC; Unix time from 1970.
FILETIME_PER_SECOND = 10_000_000
SECONDS_1601_TO_1970 = 11_644_473_600
# Update slots libmsi reserves for the properties set below.
SUMMARY_UPDATES = 3


def braced(code):
    return "{" + str(code).upper() + "}"


def stamp(msi, package_code, filetime):
    database = Libmsi.Database.new(msi, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(database, SUMMARY_UPDATES)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.persist()
    database.commit()


def main():
    msi, epoch, upgrade_code = sys.argv[1], int(sys.argv[2]), uuid.UUID(sys.argv[3])
    filetime = (epoch + SECONDS_1601_TO_1970) * FILETIME_PER_SECOND
    stamp(msi, braced(uuid.UUID(int=0)), filetime)
    with open(msi, "rb") as package:
        digest = hashlib.sha256(package.read()).hexdigest()
    package_code = braced(uuid.uuid5(upgrade_code, digest))
    stamp(msi, package_code, filetime)
    print(package_code)


if __name__ == "__main__":
    main()
