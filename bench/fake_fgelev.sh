#!/bin/sh
# Stands in for FlightGear's fgelev in the FlightGear layer's benchmark:
# answers every "id longitude latitude" line with a height of 100 m at once.
while read -r id lon lat; do
    echo "$id: 100.0"
done
