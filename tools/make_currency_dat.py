#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Rebuilds CURRENCY.DAT from a snapshot of US dollar rates.

The snapshot is the v1/currencies/usd.json of the npm package @fawazahmed0/currency-api, whose
version names the day of its rates:

    cd /tmp && npm pack @fawazahmed0/currency-api@2026.9.29 && tar xzf fawazahmed0-currency-api-*.tgz
    tools/make_currency_dat.py /tmp/package/v1/currencies/usd.json CURRENCY.DAT

Each record is one country or territory with the currency it uses, in the order below (by
country), with its value in units of the currency per US dollar to 6 significant digits. The
file is written as the program writes it: "name,value" lines ended by CR LF.
"""

import decimal
import json
import sys

# (currency word, country or territory, ISO 4217 code). A currency shared by several countries
# appears once, under the seat of its issuing bank; the euro appears for each of the twelve
# countries that brought in its notes and coins in 2002.
RECORDS = [
    ("Afghani", "Afghanistan", "afn"),
    ("Lek", "Albania", "all"),
    ("Dinar", "Algeria", "dzd"),
    ("Kwanza", "Angola", "aoa"),
    ("Peso", "Argentina", "ars"),
    ("Dram", "Armenia", "amd"),
    ("Florin", "Aruba", "awg"),
    ("Dollar", "Australia", "aud"),
    ("Euro", "Austria", "eur"),
    ("Manat", "Azerbaijan", "azn"),
    ("Dollar", "Bahamas", "bsd"),
    ("Dinar", "Bahrain", "bhd"),
    ("Taka", "Bangladesh", "bdt"),
    ("Dollar", "Barbados", "bbd"),
    ("Ruble", "Belarus", "byn"),
    ("Euro", "Belgium", "eur"),
    ("Dollar", "Belize", "bzd"),
    ("Dollar", "Bermuda", "bmd"),
    ("Ngultrum", "Bhutan", "btn"),
    ("Boliviano", "Bolivia", "bob"),
    ("Mark", "Bosnia and Herzegovina", "bam"),
    ("Pula", "Botswana", "bwp"),
    ("Real", "Brazil", "brl"),
    ("Dollar", "Brunei", "bnd"),
    ("Franc", "Burundi", "bif"),
    ("Riel", "Cambodia", "khr"),
    ("Franc", "Cameroon", "xaf"),
    ("Dollar", "Canada", "cad"),
    ("Escudo", "Cape Verde", "cve"),
    ("Dollar", "Cayman Islands", "kyd"),
    ("Peso", "Chile", "clp"),
    ("Yuan", "China", "cny"),
    ("Peso", "Colombia", "cop"),
    ("Franc", "Comoros", "kmf"),
    ("Franc", "Congo DR", "cdf"),
    ("Colon", "Costa Rica", "crc"),
    ("Peso", "Cuba", "cup"),
    ("Guilder", "Curacao", "xcg"),
    ("Koruna", "Czech Republic", "czk"),
    ("Krone", "Denmark", "dkk"),
    ("Franc", "Djibouti", "djf"),
    ("Peso", "Dominican Republic", "dop"),
    ("Pound", "Egypt", "egp"),
    ("Nakfa", "Eritrea", "ern"),
    ("Lilangeni", "Eswatini", "szl"),
    ("Birr", "Ethiopia", "etb"),
    ("Pound", "Falkland Islands", "fkp"),
    ("Dollar", "Fiji", "fjd"),
    ("Euro", "Finland", "eur"),
    ("Euro", "France", "eur"),
    ("Franc", "French Polynesia", "xpf"),
    ("Dalasi", "Gambia", "gmd"),
    ("Lari", "Georgia", "gel"),
    ("Euro", "Germany", "eur"),
    ("Cedi", "Ghana", "ghs"),
    ("Pound", "Gibraltar", "gip"),
    ("Euro", "Greece", "eur"),
    ("Quetzal", "Guatemala", "gtq"),
    ("Franc", "Guinea", "gnf"),
    ("Dollar", "Guyana", "gyd"),
    ("Gourde", "Haiti", "htg"),
    ("Lempira", "Honduras", "hnl"),
    ("Dollar", "Hong Kong", "hkd"),
    ("Forint", "Hungary", "huf"),
    ("Krona", "Iceland", "isk"),
    ("Rupee", "India", "inr"),
    ("Rupiah", "Indonesia", "idr"),
    ("Rial", "Iran", "irr"),
    ("Dinar", "Iraq", "iqd"),
    ("Euro", "Ireland", "eur"),
    ("Shekel", "Israel", "ils"),
    ("Euro", "Italy", "eur"),
    ("Dollar", "Jamaica", "jmd"),
    ("Yen", "Japan", "jpy"),
    ("Dinar", "Jordan", "jod"),
    ("Tenge", "Kazakhstan", "kzt"),
    ("Shilling", "Kenya", "kes"),
    ("Dinar", "Kuwait", "kwd"),
    ("Som", "Kyrgyzstan", "kgs"),
    ("Kip", "Laos", "lak"),
    ("Pound", "Lebanon", "lbp"),
    ("Loti", "Lesotho", "lsl"),
    ("Dollar", "Liberia", "lrd"),
    ("Dinar", "Libya", "lyd"),
    ("Euro", "Luxembourg", "eur"),
    ("Pataca", "Macau", "mop"),
    ("Ariary", "Madagascar", "mga"),
    ("Kwacha", "Malawi", "mwk"),
    ("Ringgit", "Malaysia", "myr"),
    ("Rufiyaa", "Maldives", "mvr"),
    ("Ouguiya", "Mauritania", "mru"),
    ("Rupee", "Mauritius", "mur"),
    ("Peso", "Mexico", "mxn"),
    ("Leu", "Moldova", "mdl"),
    ("Tugrik", "Mongolia", "mnt"),
    ("Dirham", "Morocco", "mad"),
    ("Metical", "Mozambique", "mzn"),
    ("Kyat", "Myanmar", "mmk"),
    ("Dollar", "Namibia", "nad"),
    ("Rupee", "Nepal", "npr"),
    ("Euro", "Netherlands", "eur"),
    ("Dollar", "New Zealand", "nzd"),
    ("Cordoba", "Nicaragua", "nio"),
    ("Naira", "Nigeria", "ngn"),
    ("Denar", "North Macedonia", "mkd"),
    ("Krone", "Norway", "nok"),
    ("Rial", "Oman", "omr"),
    ("Rupee", "Pakistan", "pkr"),
    ("Balboa", "Panama", "pab"),
    ("Kina", "Papua New Guinea", "pgk"),
    ("Guarani", "Paraguay", "pyg"),
    ("Sol", "Peru", "pen"),
    ("Peso", "Philippines", "php"),
    ("Zloty", "Poland", "pln"),
    ("Euro", "Portugal", "eur"),
    ("Riyal", "Qatar", "qar"),
    ("Leu", "Romania", "ron"),
    ("Ruble", "Russia", "rub"),
    ("Franc", "Rwanda", "rwf"),
    ("Pound", "Saint Helena", "shp"),
    ("Dollar", "Saint Kitts and Nevis", "xcd"),
    ("Tala", "Samoa", "wst"),
    ("Dobra", "Sao Tome and Principe", "stn"),
    ("Riyal", "Saudi Arabia", "sar"),
    ("Franc", "Senegal", "xof"),
    ("Dinar", "Serbia", "rsd"),
    ("Rupee", "Seychelles", "scr"),
    ("Leone", "Sierra Leone", "sle"),
    ("Dollar", "Singapore", "sgd"),
    ("Dollar", "Solomon Islands", "sbd"),
    ("Shilling", "Somalia", "sos"),
    ("Rand", "South Africa", "zar"),
    ("Won", "South Korea", "krw"),
    ("Pound", "South Sudan", "ssp"),
    ("Euro", "Spain", "eur"),
    ("Rupee", "Sri Lanka", "lkr"),
    ("Pound", "Sudan", "sdg"),
    ("Dollar", "Suriname", "srd"),
    ("Krona", "Sweden", "sek"),
    ("Franc", "Switzerland", "chf"),
    ("Pound", "Syria", "syp"),
    ("Dollar", "Taiwan", "twd"),
    ("Somoni", "Tajikistan", "tjs"),
    ("Shilling", "Tanzania", "tzs"),
    ("Baht", "Thailand", "thb"),
    ("Pa'anga", "Tonga", "top"),
    ("Dollar", "Trinidad and Tobago", "ttd"),
    ("Dinar", "Tunisia", "tnd"),
    ("Lira", "Turkey", "try"),
    ("Manat", "Turkmenistan", "tmt"),
    ("Shilling", "Uganda", "ugx"),
    ("Hryvnia", "Ukraine", "uah"),
    ("Dirham", "United Arab Emirates", "aed"),
    ("Pound", "United Kingdom", "gbp"),
    ("Dollar", "United States", "usd"),
    ("Peso", "Uruguay", "uyu"),
    ("Som", "Uzbekistan", "uzs"),
    ("Vatu", "Vanuatu", "vuv"),
    ("Bolivar", "Venezuela", "ves"),
    ("Dong", "Vietnam", "vnd"),
    ("Rial", "Yemen", "yer"),
    ("Kwacha", "Zambia", "zmw"),
]

COUNT = 162


def value_text(rate):
    """The rate to 6 significant digits as a plain decimal, without trailing zeros."""
    number = decimal.Decimal(str(rate))
    if number <= 0:
        raise ValueError(f"rate {rate} is not above 0")
    places = 6 - number.adjusted() - 1
    rounded = number.quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_EVEN)
    text = format(rounded, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def main(argv):
    if len(argv) != 3:
        sys.exit(f"usage: {argv[0]} USD-JSON-SNAPSHOT CURRENCY.DAT")
    with open(argv[1], encoding="utf-8") as snapshot_file:
        snapshot = json.load(snapshot_file)
    rates = snapshot["usd"]
    if len(RECORDS) != COUNT:
        sys.exit(f"{len(RECORDS)} records, the program needs {COUNT}")
    countries = [country for _, country, _ in RECORDS]
    if len(set(countries)) != COUNT:
        sys.exit("a country appears twice")
    lines = []
    for word, country, code in RECORDS:
        if code not in rates:
            sys.exit(f"the snapshot has no rate for {code} ({country})")
        name = f"{word}_{country}"
        # Both list layouts keep a record on one row with these lengths.
        if len(word) > 18 or len(country) > 27 or not name.isascii():
            sys.exit(f"{name} does not fit the lists")
        lines.append(f"{name},{value_text(rates[code])}\r\n")
    with open(argv[2], "w", encoding="ascii", newline="") as out:
        out.write("".join(lines))
    print(f"{argv[2]}: {COUNT} records, rates of {snapshot['date']}")


if __name__ == "__main__":
    main(sys.argv)
