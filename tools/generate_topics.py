#!/usr/bin/env python3
"""Writes the packaged topic files into resources/txt/:

  subjects.json                       every known topic name, most popular first
  initial_signup_topics_full.json     the taxonomy shown at sign-up

The taxonomy below is the single source: the catalogue lists the sample
backend's topics first (they carry the most stories), then every other
topic and subtopic of the taxonomy in taxonomy order, each name once.

Names are written here in display form for reading and go out in the
backend's spelling: lower case, with the names that the backend writes
without their ampersand in that plain form ("business finance", "food and
drink"); any other " & " becomes " and ". The app turns them back into
display form on screen. Deterministic: rerunning gives the same bytes."""
import json
import sys
from pathlib import Path

# The sample backend's topics, in the order its fixtures define them (there
# in the backend's spelling). The catalogue is matched by exact name, so
# backend_spelling() of each must be what the backend sends.
BACKEND_TOPICS = [
    "Technology", "Apple", "Google", "Microsoft", "Artificial Intelligence", "Smartphones", "Video Games",
    "Space", "Science", "Health", "Medicine", "Climate Change", "Environment", "Energy",
    "Football", "Basketball", "Tennis", "Formula One", "Olympics", "Cricket",
    "Business & Finance", "Stock Markets", "Economy", "Startups", "Real Estate",
    "Politics", "European Union", "United States", "United Kingdom", "China", "India", "Middle East",
    "Africa", "Elections",
    "Movies", "Music", "Television", "Books", "Food & Drink", "Travel",
]

# category -> [(topic, [subtopics])]
TAXONOMY = [
    ("Technology", [
        ("Technology", ["Gadgets", "Wearables", "Cloud Computing", "Cybersecurity", "Open Source", "Semiconductors"]),
        ("Apple", ["iPhone", "iPad", "Mac", "Apple Watch", "iOS"]),
        ("Google", ["Android", "Chrome", "YouTube", "Google Search", "Pixel"]),
        ("Microsoft", ["Windows", "Xbox", "Office", "Azure"]),
        ("Artificial Intelligence", ["Machine Learning", "Robotics", "Self-Driving Cars", "Chatbots", "Computer Vision"]),
        ("Smartphones", ["Samsung", "Huawei", "Mobile Apps", "5G", "Tablets"]),
        ("Video Games", ["PlayStation", "Nintendo", "PC Gaming", "Esports", "Mobile Games", "Virtual Reality"]),
        ("Social Media", ["Facebook", "Twitter", "Instagram", "Snapchat", "LinkedIn", "Reddit"]),
        ("Internet", ["Net Neutrality", "Online Privacy", "E-commerce", "Web Browsers", "Broadband"]),
    ]),
    ("Science", [
        ("Science", ["Physics", "Chemistry", "Biology", "Genetics", "Neuroscience", "Archaeology", "Dinosaurs"]),
        ("Space", ["NASA", "SpaceX", "Mars", "The Moon", "Astronomy", "Satellites", "International Space Station"]),
        ("Climate Change", ["Global Warming", "Carbon Emissions", "Paris Agreement", "Sea Level Rise"]),
        ("Environment", ["Wildlife", "Oceans", "Deforestation", "Pollution", "Recycling", "Endangered Species"]),
        ("Energy", ["Renewable Energy", "Solar Power", "Wind Power", "Oil", "Natural Gas", "Nuclear Power",
                    "Electric Cars"]),
        ("Weather", ["Hurricanes", "Earthquakes", "Floods", "Wildfires", "Droughts"]),
    ]),
    ("Health", [
        ("Health", ["Fitness", "Nutrition", "Mental Health", "Sleep", "Public Health", "Obesity"]),
        ("Medicine", ["Cancer", "Diabetes", "Heart Disease", "Vaccines", "Alzheimer's Disease", "Pharmaceuticals",
                      "Clinical Trials"]),
        ("Infectious Diseases", ["Influenza", "Ebola", "Zika Virus", "Malaria", "HIV", "Measles"]),
        ("Health Care", ["Hospitals", "Health Insurance", "Medicare", "National Health Service", "Nursing"]),
    ]),
    ("Sports", [
        ("Football", ["Premier League", "Champions League", "La Liga", "Serie A", "Bundesliga", "World Cup",
                      "Major League Soccer"]),
        ("Basketball", ["NBA", "College Basketball", "EuroLeague", "WNBA"]),
        ("Tennis", ["Wimbledon", "US Open", "Australian Open", "French Open", "Davis Cup"]),
        ("Formula One", ["Grand Prix", "Motorsport", "IndyCar", "NASCAR", "MotoGP"]),
        ("Olympics", ["Summer Olympics", "Winter Olympics", "Paralympics", "Athletics", "Swimming", "Gymnastics"]),
        ("Cricket", ["Test Cricket", "Indian Premier League", "The Ashes", "Cricket World Cup"]),
        ("American Football", ["NFL", "Super Bowl", "College Football"]),
        ("Baseball", ["MLB", "World Series"]),
        ("Ice Hockey", ["NHL", "Stanley Cup"]),
        ("Golf", ["PGA Tour", "The Masters", "Ryder Cup"]),
        ("Combat Sports", ["Boxing", "Mixed Martial Arts", "Wrestling"]),
        ("Cycling", ["Tour de France", "Mountain Biking"]),
        ("Rugby", ["Rugby Union", "Rugby League", "Six Nations", "Rugby World Cup"]),
    ]),
    ("Business & Finance", [
        ("Business & Finance", ["Banking", "Mergers & Acquisitions", "Corporate Earnings", "Retail",
                                "Small Business", "Insurance"]),
        ("Stock Markets", ["Wall Street", "Dow Jones", "Nasdaq", "S&P 500", "FTSE 100", "Nikkei", "Investing"]),
        ("Economy", ["Inflation", "Unemployment", "Interest Rates", "Federal Reserve", "European Central Bank",
                     "Trade", "Taxes", "Recession"]),
        ("Startups", ["Venture Capital", "Silicon Valley", "Crowdfunding", "Entrepreneurship", "IPOs"]),
        ("Real Estate", ["Housing Market", "Mortgages", "Commercial Property", "Construction"]),
        ("Currencies", ["US Dollar", "Euro", "Pound Sterling", "Yen", "Bitcoin", "Cryptocurrency"]),
        ("Industry", ["Automotive Industry", "Aviation", "Airlines", "Shipping", "Agriculture", "Mining",
                      "Telecommunications"]),
        ("Jobs & Careers", ["Labor Unions", "Minimum Wage", "Remote Work"]),
    ]),
    ("Politics", [
        ("Politics", ["Democracy", "Human Rights", "Immigration", "Terrorism", "National Security", "Corruption",
                      "Law & Justice", "Supreme Court"]),
        ("Elections", ["Presidential Election", "General Election", "Referendums", "Polls", "Campaign Finance"]),
        ("United States", ["White House", "US Congress", "Democratic Party", "Republican Party", "US Senate",
                           "Gun Control"]),
        ("United Kingdom", ["Parliament", "Conservative Party", "Labour Party", "Scotland", "Brexit"]),
        ("European Union", ["European Commission", "European Parliament", "Eurozone", "Schengen Area"]),
        ("Diplomacy", ["United Nations", "NATO", "G20", "World Bank", "International Monetary Fund",
                       "World Trade Organization"]),
        ("Conflict", ["Military", "Refugees", "Cyberwarfare", "Nuclear Weapons", "Peace Talks"]),
    ]),
    ("World", [
        ("China", ["Beijing", "Shanghai", "Hong Kong", "Taiwan"]),
        ("India", ["New Delhi", "Mumbai", "Bollywood"]),
        ("Middle East", ["Israel", "Iran", "Saudi Arabia", "Syria", "Iraq", "Egypt", "Turkey"]),
        ("Africa", ["Nigeria", "South Africa", "Kenya", "Ethiopia"]),
        ("Europe", ["France", "Germany", "Italy", "Spain", "Russia", "Ukraine", "Greece", "Poland",
                    "Netherlands", "Sweden"]),
        ("Asia", ["Japan", "South Korea", "North Korea", "Pakistan", "Indonesia", "Vietnam", "Singapore",
                  "Thailand", "Philippines"]),
        ("Americas", ["Canada", "Mexico", "Brazil", "Argentina", "Venezuela", "Cuba", "Colombia", "Chile"]),
        ("Oceania", ["Australia", "New Zealand"]),
    ]),
    ("Entertainment", [
        ("Movies", ["Hollywood", "Oscars", "Cannes Film Festival", "Box Office", "Star Wars", "Marvel",
                    "Documentaries", "Animation"]),
        ("Music", ["Pop Music", "Hip Hop", "Rock Music", "Country Music", "Jazz", "Classical Music",
                   "Electronic Music", "Grammy Awards", "Concerts", "Music Streaming"]),
        ("Television", ["TV Series", "Reality TV", "Netflix", "HBO", "Emmy Awards", "Talk Shows"]),
        ("Books", ["Fiction", "Non-fiction", "Poetry", "Comics", "Book Awards", "Publishing"]),
        ("Celebrities", ["Royal Family", "Fashion Icons", "Celebrity Weddings"]),
        ("Arts", ["Museums", "Painting", "Photography", "Theatre", "Dance", "Architecture", "Design"]),
    ]),
    ("Lifestyle", [
        ("Food & Drink", ["Recipes", "Restaurants", "Wine", "Beer", "Coffee", "Vegetarian Food",
                          "Baking", "Chefs"]),
        ("Travel", ["Air Travel", "Hotels", "Beaches", "National Parks", "Cruises", "Backpacking",
                    "Road Trips"]),
        ("Fashion", ["Fashion Week", "Beauty", "Luxury Brands", "Streetwear", "Jewelry"]),
        ("Home & Garden", ["Gardening", "Interior Design", "DIY", "Pets", "Dogs", "Cats"]),
        ("Family", ["Parenting", "Education", "Universities", "Schools", "Relationships", "Weddings"]),
        ("Cars", ["Tesla", "Car Reviews", "Classic Cars", "Motorcycles"]),
        ("Religion", ["Christianity", "Islam", "Judaism", "Buddhism", "Hinduism", "The Pope"]),
    ]),
]


# The backend's plain form of display names with an ampersand: the reverse of
# the app's display table.
PLAIN_FORMS = {
    "business & finance": "business finance",
    "technology & internet": "technology internet",
    "war & conflict": "war conflict",
    "law & crime": "law crime",
    "diasters & accidents": "disaster accident",
    "health & medicine": "health medical pharma",
    "hospitality & recreation": "hospitality recreation",
    "food & drink": "food and drink",
    "entertainment & culture": "entertainment culture",
    "religion & belief": "religion belief",
}


def backend_spelling(name):
    lower = name.lower()
    return PLAIN_FORMS.get(lower, lower.replace(" & ", " and "))


def catalogue():
    names, seen = [], set()

    def add(name):
        key = backend_spelling(name)
        if key not in seen:
            seen.add(key)
            names.append(key)

    for t in BACKEND_TOPICS:
        add(t)
    for _, entries in TAXONOMY:
        for topic, subtopics in entries:
            add(topic)
    for _, entries in TAXONOMY:
        for topic, subtopics in entries:
            for s in subtopics:
                add(s)
    return names


def taxonomy():
    return {
        "updated": "2015-10-01",
        "updatedBy": "tools/generate_topics.py",
        "taxonomy": [
            {"category": backend_spelling(category),
             "subcategory": [{"topic": backend_spelling(topic), "subtopics": [backend_spelling(s) for s in subtopics]}
                             for topic, subtopics in entries]}
            for category, entries in TAXONOMY
        ],
    }


def main():
    root = Path(__file__).resolve().parent.parent
    out = root / "resources" / "txt"
    out.mkdir(parents=True, exist_ok=True)
    names = catalogue()
    missing = [t for t in BACKEND_TOPICS
               if not any(t == topic for _, entries in TAXONOMY for topic, _ in entries)
               and not any(t in subs for _, entries in TAXONOMY for _, subs in entries)]
    if missing:
        sys.exit("backend topics missing from the taxonomy: " + ", ".join(missing))
    (out / "subjects.json").write_text(json.dumps(names, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    (out / "initial_signup_topics_full.json").write_text(
        json.dumps(taxonomy(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    print(f"{len(names)} topics, {len(TAXONOMY)} categories")


if __name__ == "__main__":
    main()
