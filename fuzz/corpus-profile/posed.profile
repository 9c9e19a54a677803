# Velmara calibration profile. Its name is the file's name.
format = 1
hand = Right
saved = 2027-01-02T05:15:26+01:00
glove = Demo right
device = /dev/pts/3
thumb = 102 655 102.4 655.1 60
index = 98 702 98.25 701.5 90
middle = 110 690 110 690 90
ring = 95 710 95.5 709.75 90
little = 120 600 120.25 600 90
