# edited by hand
format=1
hand =	Left
thumb = 1 900 - - 45
index = 1 900 - - 90
middle = 1 900 - - 90
ring = 1 900 - - 90
little = 1 900 - - 1e2
