*KEYWORD
$ Two four-node segments: N5 is blank, so one line each and no third card.
*LOAD_SEGMENT
         1       1.0       0.0       101       102       103       104
         1       2.0       0.0       201       202       203       204
$ Under _ID each segment opens with its ID line; N5 set brings the N6-N8 line.
*LOAD_SEGMENT_ID
        11seg11
         2       1.5       0.5       301       302       303       304       305
       306       307       308
*LOAD_SEGMENT_SET
        21         5       3.0
        22         5       4.0
*LOAD_SEGMENT_SET_TITLE
        31setload
        23         6       6.0
$ LOADID, two nozzle lines, then the ID, IDTYPE, NIP line.
*LOAD_MOVING_PRESSURE
         7
       401       402         9       0.5
       403       404         9       0.5
         5         1         3
*LOAD_NURBS_SHELL
        41         3       1.0
*LOAD_SHELL_SET_ID
        51shellset
         8         3       2.0
*END
