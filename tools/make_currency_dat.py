#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Rebuilds CURRENCY.DAT from the US Treasury's Reporting Rates of Exchange.

The rates are Fiscal Data's answer for the dataset, saved as JSON (a work of the US government,
in the public domain in the US):

    curl -o /tmp/rates.json 'https://api.fiscaldata.treasury.gov/services/api/fiscal_service/v1/accounting/od/rates_of_exchange?fields=record_date,country,currency,country_currency_desc,exchange_rate,effective_date&sort=-record_date&page%5Bsize%5D=500'
    tools/make_currency_dat.py /tmp/rates.json CURRENCY.DAT

The records, their order and their ISO 4217 codes are those of the table in
currency_file/currency_codes.cpp; the Treasury's names of the currencies those of the table in
rates/treasury_countries.cpp, both read from there. Of the newest quarter in the answer each
currency takes the rate that took effect last, with the digits the Treasury publishes. The few
currencies the Treasury does not list are each fixed by their issuer to another currency, and
take its rate through that fixed rate, to 6 significant digits. The file is written as the
program writes it: "name,value" lines ended by CR LF.

dorvantix-rates updates a CURRENCY.DAT from the same source by the same rules, the fixed rates
apart.
"""

import decimal
import json
import pathlib
import re
import sys

TOP = pathlib.Path(__file__).resolve().parent.parent
COUNT = 162

# Currencies the Treasury does not list, with the currency each is fixed to and how many units of
# it one unit of the other is worth, as their issuers set them.
FIXED = {
    "AWG": ("USD", "1.79"),  # Aruban florin: 1.79 to the US dollar
    "BTN": ("INR", "1"),  # Bhutanese ngultrum: at par with the Indian rupee
    "FKP": ("GBP", "1"),  # Falkland Islands pound: at par with sterling
    "GIP": ("GBP", "1"),  # Gibraltar pound: at par with sterling
    "SHP": ("GBP", "1"),  # Saint Helena pound: at par with sterling
    "MOP": ("HKD", "1.03"),  # Macanese pataca: 1.03 to the Hong Kong dollar
    "XPF": ("EUR", "119.331742"),  # CFP franc: 1000 francs are 8.38 euros
}


def table_rows(path, width):
    """The {"...", "...", "..."} lines of one of the code's tables."""
    pattern = re.compile(r'^\s*(?:\w+)?\{' + r',\s*'.join([r'"((?:[^"\\]|\\.)*)"'] * width) + r'\},')
    return [match.groups() for line in (TOP / path).read_text(encoding="utf-8").splitlines()
            if (match := pattern.match(line))]


def published_text(text):
    """A published rate as the file takes it: its digits, less the zeros that say nothing."""
    if not re.fullmatch(r"[0-9]+(\.[0-9]+)?", text) or decimal.Decimal(text) <= 0:
        raise ValueError(f"rate {text!r} is not a plain number above 0")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text.lstrip("0") if not text.startswith("0.") and text != "0" else text


def value_text(number):
    """A computed rate to 6 significant digits as a plain decimal, without trailing zeros."""
    places = 6 - number.adjusted() - 1
    rounded = number.quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_EVEN)
    text = format(rounded, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def treasury_rates(answer, countries):
    """Rates per US dollar by code: the newest quarter, each currency's last effective rate."""
    rows = answer["data"]
    newest = max(row["record_date"] for row in rows)
    rates, effective = {"USD": "1"}, {}
    for row in rows:
        if row["record_date"] != newest or row["exchange_rate"] == "null":
            continue
        code = next((code for country, currency, code in countries
                     if country.lower() == row["country"].lower()
                     and (not currency or currency.lower() == row["currency"].lower())), None)
        date = row.get("effective_date", newest)
        if code is None or effective.get(code, "") >= date:
            continue
        effective[code] = date
        rates[code] = published_text(row["exchange_rate"])
    return newest, rates


def main(argv):
    if len(argv) != 3:
        sys.exit(f"usage: {argv[0]} TREASURY-RATES.json CURRENCY.DAT")
    records = table_rows("currency_file/currency_codes.cpp", 3)
    countries = table_rows("rates/treasury_countries.cpp", 3)
    if len(records) != COUNT:
        sys.exit(f"{len(records)} records, the program needs {COUNT}")
    if len({country for _, country, _ in records}) != COUNT:
        sys.exit("a country appears twice")
    with open(argv[1], encoding="utf-8") as answer_file:
        date, rates = treasury_rates(json.load(answer_file), countries)
    fixed = []
    for code, (anchor, factor) in FIXED.items():
        if code not in rates and anchor in rates:
            rates[code] = value_text(decimal.Decimal(rates[anchor]) * decimal.Decimal(factor))
            fixed.append(code)
    lines = []
    for word, country, code in records:
        if code not in rates:
            sys.exit(f"the Treasury has no rate for {code} ({country})")
        name = f"{word}_{country}"
        # Both list layouts keep a record on one row with these lengths.
        if len(word) > 18 or len(country) > 27 or not name.isascii():
            sys.exit(f"{name} does not fit the lists")
        lines.append(f"{name},{rates[code]}\r\n")
    with open(argv[2], "w", encoding="ascii", newline="") as out:
        out.write("".join(lines))
    print(f"{argv[2]}: {COUNT} records, the Treasury's rates of {date}; "
          f"through fixed rates: {', '.join(fixed) or 'none'}")


if __name__ == "__main__":
    main(sys.argv)
